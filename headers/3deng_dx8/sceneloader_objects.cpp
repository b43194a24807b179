// The loader's object step: triangle meshes (vertices, faces, material, texture coordinates,
// local frame) or paths, point and target-spot lights, and cameras. Points are converted to the
// engine's coordinates (y and z exchanged) and triangles reversed to keep their visible side.
#include "headers/3deng_dx8/sceneloader_objects.h"

#include <algorithm>

namespace {

constexpr float OneOver180 = 0.0055555557f;  // bits 0x3BB60B61: degrees become these units, not radians
constexpr float LightRange = 1000.0f;

struct TriMeshData {
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    bool facesSeen = false;
    Material material;
    Matrix3 axes;
    Vector3 origin;
};

// True when `count` records of `size` bytes fit in what is left of the chunk being read;
// otherwise the data ends here, as it would in a truncated file, and nothing is allocated.
bool CountFits(ChunkFile& file, std::size_t count, std::size_t size) {
    if (count * size <= file.Remaining()) return true;
    SkipBytes(file, static_cast<std::uint32_t>(file.Remaining()));
    Loader().endOfFile = true;
    return false;
}

void ReadVertices(ChunkFile& file, TriMeshData& mesh) {
    const std::uint16_t n = ReadWord(file);
    if (!CountFits(file, n, 12)) return;
    mesh.vertices.assign(n, Vertex());
    for (Vertex& v : mesh.vertices) v.position = ReadVector(file, true);
}

void ReadFaces(ChunkFile& file, TriMeshData& mesh) {
    const std::uint16_t t = ReadWord(file);
    mesh.facesSeen = true;
    if (!CountFits(file, t, 8)) return;
    mesh.triangles.assign(t, Triangle());
    for (Triangle& tri : mesh.triangles) {
        tri.a = ReadWord(file);
        tri.c = ReadWord(file);
        tri.b = ReadWord(file);
        ReadWord(file);  // edge flags, not used
    }
}

void ReadFaceMaterial(ChunkFile& file, TriMeshData& mesh) {
    const std::string name = ReadString(file);
    const std::vector<Material>& table = Loader().materialTable;
    auto found = std::find_if(table.begin(), table.end(), [&](const Material& m) { return m.name == name; });
    if (found != table.end()) mesh.material = *found;
    const std::uint16_t m = ReadWord(file);
    SkipBytes(file, 2u * m);
}

// A count that differs from the vertex count cannot be matched to the vertices: the chunk is
// passed over and the coordinates stay as they were.
void ReadTexCoords(ChunkFile& file, const ChunkHeader& header, TriMeshData& mesh) {
    const std::uint16_t count = ReadWord(file);
    if (count != mesh.vertices.size()) {
        SkipRestOfChunk(file, header);
        return;
    }
    if (!CountFits(file, count, 8)) return;
    for (Vertex& v : mesh.vertices) {
        const float u = ReadFloat(file);
        const float w = ReadFloat(file);
        v.texCoords[0] = v.texCoords[1] = Vector2(u, -w);
    }
}

void ReadLocalAxes(ChunkFile& file, TriMeshData& mesh) {
    const Vector3 x = ReadVector(file, true);
    const Vector3 y = ReadVector(file, true);
    const Vector3 z = ReadVector(file, true);
    mesh.origin = ReadVector(file, true);
    // Engine y is the file's z.
    mesh.axes.SetRow(0, x);
    mesh.axes.SetRow(1, z);
    mesh.axes.SetRow(2, y);
}

// Triangles naming a vertex the mesh does not have are dropped: nothing may read past the
// vertices with them.
void DropBadTriangles(TriMeshData& data) {
    const std::size_t n = data.vertices.size();
    std::erase_if(data.triangles, [n](const Triangle& t) { return t.a >= n || t.b >= n || t.c >= n; });
}

SceneObject MakeMesh(TriMeshData& data, const std::string& name) {
    Matrix3 r = data.axes;
    for (int i = 0; i < 3; ++i) r.SetRow(i, r.GetRow(i).Normalized());
    r.Reorthogonalise();
    // 3DS stores mesh vertices in world space; this puts them in the object's own frame.
    const Matrix4 toLocal(r.Transposed());
    for (Vertex& v : data.vertices) {
        v.position = v.position - data.origin;
        v.position.TransformPoint(toLocal);
    }
    DropBadTriangles(data);
    SceneObject object;
    object.kind = ObjectKind::Mesh;
    object.mesh = std::make_unique<Mesh>(Loader().engine, 1);
    object.mesh->name = name;
    object.mesh->GetGeometry()->SetGeometry(data.vertices.data(), data.triangles.data(),
                                            static_cast<std::uint32_t>(data.vertices.size()),
                                            static_cast<std::uint32_t>(data.triangles.size()));
    object.mesh->material = data.material;
    object.mesh->SetRotationMatrix(Matrix4(r));
    object.mesh->SetTranslation(data.origin.x, data.origin.y, data.origin.z);
    return object;
}

SceneObject MakePath(const TriMeshData& data, const std::string& name) {
    SceneObject object;
    object.kind = ObjectKind::Path;
    object.path = std::make_unique<SplinePath>();
    object.path->name = name;
    for (const Vertex& v : data.vertices) object.path->AddPoint(v.position);
    return object;
}

SceneObject ReadTriMesh(ChunkFile& file, const ChunkHeader& header, const std::string& name) {
    LoaderState& state = Loader();
    TriMeshData data;
    while (state.positionCounter < header.length && !state.endOfFile) {
        const ChunkHeader sub = ReadChunkHeader(file);
        if (state.endOfFile) break;
        switch (sub.id) {
        case Chunk_Tri_Vertices: ReadVertices(file, data); break;
        case Chunk_Tri_Faces: ReadFaces(file, data); break;
        case Chunk_Tri_FaceMaterial: ReadFaceMaterial(file, data); break;
        case Chunk_Tri_TexCoords: ReadTexCoords(file, sub, data); break;
        case Chunk_Tri_LocalAxes: ReadLocalAxes(file, data); break;
        default: SkipChunk(file, sub); break;
        }
    }
    return data.facesSeen ? MakeMesh(data, name) : MakePath(data, name);
}

SceneObject ReadLight(ChunkFile& file, const ChunkHeader& header, const std::string& name) {
    LoaderState& state = Loader();
    const Vector3 position = ReadVector(file, true);
    const ColorF colour = ReadColor(file);
    Vector3 target;
    float hotspot = 0, falloff = 0, multiplier = 1.0f;
    bool spot = false, castsShadows = false;
    while (state.positionCounter < header.length && !state.endOfFile) {
        const ChunkHeader sub = ReadChunkHeader(file);
        if (state.endOfFile) break;
        switch (sub.id) {
        case Chunk_Light_Spot:
            target = ReadVector(file, true);
            hotspot = ReadFloat(file) * OneOver180;
            falloff = ReadFloat(file) * OneOver180;
            spot = true;
            break;
        case Chunk_Light_Attenuate: break;
        case Chunk_Light_Shadowed: castsShadows = true; break;
        case Chunk_Light_OuterRange: ReadFloat(file); break;
        case Chunk_Light_Multiplier: multiplier = ReadFloat(file); break;
        default: SkipChunk(file, sub); break;
        }
    }
    SceneObject object;
    if (spot) {
        object.kind = ObjectKind::SpotLight;
        object.light = std::make_unique<TargetSpotLight>(position, target, hotspot, falloff, LightRange, 1, 0, 0);
    } else {
        object.kind = ObjectKind::PointLight;
        object.light = std::make_unique<PointLight>(position, LightRange, 1, 0, 0);
    }
    object.light->SetColor(colour);
    object.light->SetCastsShadows(castsShadows);
    object.light->SetMultiplier(multiplier);
    object.light->name = name;
    return object;
}

SceneObject ReadCamera(ChunkFile& file, const std::string& name) {
    const Vector3 position = ReadVector(file, true);
    const Vector3 target = ReadVector(file, true);
    const float roll = ReadFloat(file);
    const float lens = ReadFloat(file);
    // The roll is used as radians as it stands.
    Vector3 up(0, 1, 0);
    up.RotateAboutAxis((target - position).Normalized(), roll);
    SceneObject object;
    object.kind = ObjectKind::Camera;
    object.camera = std::make_unique<Camera>();
    object.camera->SetLookAt(position, target, up);
    object.camera->name = name;
    object.camera->fov = (OneOver180 / lens) * 2400.0f * 2.0f;
    return object;
}

}  // namespace

SceneObject ReadObject(ChunkFile& file, const ChunkHeader& header) {
    LoaderState& state = Loader();
    file.Enter(header);
    state.positionCounter = 6;
    const std::string name = ReadString(file);
    const ChunkHeader first = ReadChunkHeader(file);
    if (state.endOfFile) return {};
    switch (first.id) {
    case Chunk_Obj_TriMesh: return ReadTriMesh(file, header, name);
    case Chunk_Obj_Light: return ReadLight(file, header, name);
    case Chunk_Obj_Camera: return ReadCamera(file, name);
    default: return {};
    }
}
