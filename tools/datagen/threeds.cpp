/*
 * Turns a scene description into the bytes of a 3DS file. WriteScene creates the one ChunkWriter
 * and passes it down to the writers for materials, meshes, lights, cameras and paths, which append
 * to it in turn, so the order of calls is the order in the file. Chunks nest: a Begin needs its
 * matching End, and each helper leaves the writer at the depth where it found it. Positions go
 * through WriteVector, which changes them to the file's axes, so callers pass engine coordinates
 * throughout.
 */
#include "tools/datagen/threeds.h"

namespace datagen {
namespace {

// The engine's {1, 2, 3} is written as 1, 3, 2.
void WriteVector(ChunkWriter& w, const Vec3& p) {
    const Vec3 f = ToFile(p);
    w.Floats({f.x, f.y, f.z});
}

void WriteColourChunk(ChunkWriter& w, std::uint16_t id, Rgb c) { w.Begin(id).Color24(c.r, c.g, c.b).End(); }

void WritePercentChunk(ChunkWriter& w, std::uint16_t id, std::uint16_t percent) {
    w.Begin(id).PercentInt(percent).End();
}

void WriteVertices(ChunkWriter& w, const std::vector<Vec3>& positions) {
    // The count is a 16-bit word, so a mesh or path can hold at most 65535 points.
    w.Begin(Chunk_Tri_Vertices).Word(static_cast<std::uint16_t>(positions.size()));
    for (const Vec3& p : positions) WriteVector(w, p);
    w.End();
}

// The keyframer section: one node per mesh, camera and light, no animation. The show reads none
// of it; other 3DS readers take the names of their scene nodes from it.
void WriteKeyframer(ChunkWriter& w, const SceneDescription& scene) {
    w.Begin(Chunk_Keyframer);
    w.Begin(Chunk_Kf_Header).Word(5).String("").Dword(100).End();
    w.Begin(Chunk_Kf_Frames).Dword(0).Dword(100).End();
    std::uint16_t id = 0;
    // The ids run on across the three loops below: two meshes, a camera and a light get 0, 1, 2
    // and 3. Paths get no node.
    const auto node = [&](std::uint16_t kind, const std::string& name) {
        w.Begin(kind);
        w.Begin(Chunk_Kf_NodeId).Word(id++).End();
        w.Begin(Chunk_Kf_NodeHeader).String(name).Word(0).Word(0).Word(0xFFFF).End();
        w.End();
    };
    for (const MeshDescription& m : scene.meshes) node(Chunk_Kf_ObjectNode, m.name);
    for (const CameraDescription& c : scene.cameras) node(Chunk_Kf_CameraNode, c.name);
    for (const LightDescription& l : scene.lights) node(l.spot ? Chunk_Kf_SpotNode : Chunk_Kf_OmniNode, l.name);
    w.End();
}

}  // namespace

void WriteMaterial(ChunkWriter& w, const MaterialDescription& m) {
    w.Begin(Chunk_Edit_Material);
    w.Begin(Chunk_Mat_Name).String(m.name).End();
    WriteColourChunk(w, Chunk_Mat_Ambient, m.ambient);
    WriteColourChunk(w, Chunk_Mat_Diffuse, m.diffuse);
    WriteColourChunk(w, Chunk_Mat_Specular, m.specular);
    WritePercentChunk(w, Chunk_Mat_Shininess, m.shininess);
    WritePercentChunk(w, Chunk_Mat_ShininessStrength, m.shininessStrength);
    WritePercentChunk(w, Chunk_Mat_Transparency, m.transparency);
    WritePercentChunk(w, Chunk_Mat_SelfIllumination, m.selfIllumination);
    for (const MapSlot& map : m.maps) w.Map(map.chunk, map.percent, map.file);
    w.End();
}

void WriteMesh(ChunkWriter& w, const MeshDescription& mesh) {
    const Geometry& g = mesh.geometry;
    // Two chunks stay open from here, the named object and the mesh inside it; the pair of Ends on
    // the last line closes them.
    w.Begin(Chunk_Edit_Object).String(mesh.name).Begin(Chunk_Obj_TriMesh);
    WriteVertices(w, g.positions);
    // 3DS keeps v pointing up the picture; the loader negates it, which lands on the same texel
    // of a repeating texture as the engine's v.
    w.Begin(Chunk_Tri_TexCoords).Word(static_cast<std::uint16_t>(g.uvs.size()));
    // A v of 0.25 is stored as 0.75; negated on loading it becomes -0.75, one whole repeat away
    // from 0.25.
    for (const Vec2& uv : g.uvs) w.Floats({uv.u, 1.0f - uv.v});
    w.End();
    // The object's frame: the world axes (the engine's y is the file's z) at the pivot.
    w.Begin(Chunk_Tri_LocalAxes).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
    WriteVector(w, mesh.pivot);
    w.End();
    // Four words follow for each triangle: {0, 1, 2} goes out as 0, 2, 1 and the constant 7.
    w.Begin(Chunk_Tri_Faces).Word(static_cast<std::uint16_t>(g.triangles.size()));
    // Exchanging y and z mirrors space, so the file's triangles wind the other way round.
    for (const auto& t : g.triangles) w.Word(t[0]).Word(t[2]).Word(t[1]).Word(7);
    // Nested in the face chunk, so it must come before that chunk's End. It lists every triangle,
    // which gives the whole mesh one material, found by its name.
    w.Begin(Chunk_Tri_FaceMaterial).String(mesh.material).Word(static_cast<std::uint16_t>(g.triangles.size()));
    for (std::size_t i = 0; i < g.triangles.size(); ++i) w.Word(static_cast<std::uint16_t>(i));
    w.End();
    w.End();
    w.End().End();
}

void WriteLight(ChunkWriter& w, const LightDescription& light) {
    w.Begin(Chunk_Edit_Object).String(light.name).Begin(Chunk_Obj_Light);
    WriteVector(w, light.position);
    w.ColorFloat(light.r, light.g, light.b);
    // Target, hotspot and falloff reach the file only for a spot; for other lights their values
    // are dropped.
    if (light.spot) {
        w.Begin(Chunk_Light_Spot);
        WriteVector(w, light.target);
        w.Floats({light.hotspot, light.falloff}).End();
    }
    w.Begin(Chunk_Light_Multiplier).Float(light.multiplier).End();
    w.End().End();
}

void WriteCamera(ChunkWriter& w, const CameraDescription& camera) {
    w.Begin(Chunk_Edit_Object).String(camera.name).Begin(Chunk_Obj_Camera);
    WriteVector(w, camera.position);
    WriteVector(w, camera.target);
    w.Floats({0.0f, camera.lens}).End().End();
}

void WritePath(ChunkWriter& w, const PathDescription& path) {
    w.Begin(Chunk_Edit_Object).String(path.name).Begin(Chunk_Obj_TriMesh);
    // Points take the same axis exchange and the same 16-bit count as mesh vertices.
    WriteVertices(w, path.points);
    w.End().End();
}

std::vector<std::uint8_t> WriteScene(const SceneDescription& scene) {
    ChunkWriter w;
    w.Begin(Chunk_Main);
    w.Begin(Chunk_Version).Dword(3).End();
    w.Begin(Chunk_Edit);
    w.Begin(Chunk_Edit_MeshVersion).Dword(3).End();
    w.Begin(Chunk_MasterScale).Float(1.0f).End();
    w.Begin(Chunk_Edit_Ambient).ColorFloat(scene.ambient[0], scene.ambient[1], scene.ambient[2]).End();
    for (const MaterialDescription& m : scene.materials) WriteMaterial(w, m);
    for (const MeshDescription& m : scene.meshes) WriteMesh(w, m);
    for (const LightDescription& l : scene.lights) WriteLight(w, l);
    for (const CameraDescription& c : scene.cameras) WriteCamera(w, c);
    for (const PathDescription& p : scene.paths) WritePath(w, p);
    w.End();
    // The editor chunk is closed by now, which makes the keyframer its sibling inside the main
    // chunk.
    WriteKeyframer(w, scene);
    w.End();
    return w.bytes;
}

}  // namespace datagen
