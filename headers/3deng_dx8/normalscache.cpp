// The normals cache: per mesh of a scene, its name, vertex count and vertex normals, so that a
// later load restores them instead of recomputing them. Matched by mesh count, names and vertex
// counts only.
#include <cstdio>

#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/sceneloader_chunks.h"

namespace {

bool WriteMeshNormals(std::FILE* file, Mesh& mesh) {
    MeshGeometry* geometry = mesh.GetGeometry();
    const std::uint32_t n = geometry->GetVertexCount(0);
    if (!WriteString(file, mesh.name) || !WriteDword(file, n)) return false;
    const Vertex* vertices = geometry->GetVertices(0);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vector3& normal = vertices[i].normal;
        if (!WriteFloat(file, normal.x) || !WriteFloat(file, normal.y) || !WriteFloat(file, normal.z)) return false;
    }
    return true;
}

// One record into the mesh of that name; false on a mismatch or when the record is cut short.
bool ReadMeshNormals(ChunkFile& file, Scene& scene) {
    LoaderState& state = Loader();
    const std::string name = ReadString(file);
    const std::uint32_t n = ReadDword(file);
    if (state.endOfFile) return false;
    Mesh* mesh = scene.FindMesh(name);
    if (!mesh || n != mesh->GetGeometry()->GetVertexCount(0)) return false;
    if (std::size_t(n) * 12 > file.Remaining()) return false;
    Vertex* vertices = mesh->GetGeometry()->EditVertices();
    for (std::uint32_t i = 0; i < n; ++i) vertices[i].normal = ReadVector(file, false);
    return true;
}

}  // namespace

bool ReadNormalsCache(const std::string& fileName, Scene& scene) {
    LoaderState& state = Loader();
    ChunkFile file;
    if (!file.Open(fileName)) return false;
    state.endOfFile = false;
    state.positionCounter = 0;
    const std::size_t size = file.Size();
    const std::uint32_t count = ReadDword(file);
    if (state.endOfFile || count != scene.GetMeshes().size()) return false;
    // Meshes without a record would keep no normals at all: a cache that ends is only complete
    // once it has held a record for every mesh.
    std::uint32_t records = 0;
    while (state.positionCounter < size) {
        if (!ReadMeshNormals(file, scene)) return false;
        ++records;
    }
    return records >= count;
}

void WriteNormalsCache(const std::string& fileName, Scene& scene) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) return;
    bool written = WriteDword(file, static_cast<std::uint32_t>(scene.GetMeshes().size()));
    for (Mesh* mesh : scene.GetMeshes()) written = written && WriteMeshNormals(file, *mesh);
    written = std::fclose(file) == 0 && written;
    // A cache cut short would be taken for a complete one by a later load.
    if (!written) std::remove(fileName.c_str());
}
