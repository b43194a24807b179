// The loader's entry points: a whole 3DS file as a Scene, or one named mesh of it. Both read the
// materials first, then walk the file's chunks once more for its objects.
#include "headers/3deng_dx8/SceneLoader.h"

#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/sceneloader_chunks.h"
#include "headers/3deng_dx8/sceneloader_objects.h"

namespace {

// Opens the file and enters its main chunk; false if it cannot be opened or does not start with
// one.
bool OpenScene(ChunkFile& file, const std::string& fileName) {
    LoaderState& state = Loader();
    if (!file.Open(fileName)) return false;
    state.endOfFile = false;
    const ChunkHeader main = ReadChunkHeader(file);
    if (state.endOfFile || main.id != Chunk_Main) return false;
    file.Enter(main);
    return true;
}

void AddObject(Scene& scene, SceneObject object) {
    switch (object.kind) {
    case ObjectKind::Mesh: scene.AddMesh(object.mesh.release()); break;
    case ObjectKind::PointLight:
    case ObjectKind::SpotLight:
        // A light that finds every slot taken is discarded.
        if (scene.AddLight(object.light.get())) object.light.release();
        break;
    case ObjectKind::Camera: scene.AddCamera(object.camera.release()); break;
    case ObjectKind::Path: scene.AddPath(object.path.release()); break;
    case ObjectKind::None: break;
    }
}

void ReadSceneChunks(ChunkFile& file, Scene& scene) {
    LoaderState& state = Loader();
    for (;;) {
        const ChunkHeader header = ReadChunkHeader(file);
        if (state.endOfFile) break;
        switch (header.id) {
        case Chunk_Edit_Ambient: {
            const ColorF c = ReadColor(file);
            scene.SetAmbient(c.r, c.g, c.b, c.a);
            break;
        }
        case Chunk_Edit: file.Enter(header); break;
        case Chunk_Edit_Object: AddObject(scene, ReadObject(file, header)); break;
        // Fog (0x2200) holds four floats before its sub-chunks and nothing the scene uses: it is
        // passed over whole rather than read as chunk headers.
        default: SkipChunk(file, header); break;
        }
    }
}

void RestoreOrComputeNormals(Scene& scene) {
    const std::string cacheName = Loader().lastSceneFile + ".normals";
    if (ReadNormalsCache(cacheName, scene)) return;
    for (Mesh* mesh : scene.GetMeshes()) mesh->GetGeometry()->ComputeNormals();
    if (Loader().writeNormalsCache) WriteNormalsCache(cacheName, scene);
}

}  // namespace

void SetLoaderEngine(Engine* engine) { Loader().engine = engine; }
void SetTextureDirectory(const std::string& directory) { Loader().textureDirectory = directory; }
void SetWriteNormalsCache(bool on) { Loader().writeNormalsCache = on; }

Scene* LoadScene(const std::string& fileName) {
    LoaderState& state = Loader();
    if (!state.engine || !LoadMaterials(fileName)) return nullptr;
    ChunkFile file;
    if (!OpenScene(file, fileName)) return nullptr;
    state.lastSceneFile = fileName;
    auto scene = std::make_unique<Scene>(state.engine);
    ReadSceneChunks(file, *scene);
    file.Close();
    RestoreOrComputeNormals(*scene);
    return scene.release();
}

Mesh* LoadMesh(const std::string& fileName, const std::string& objectName) {
    LoaderState& state = Loader();
    if (!state.engine || !LoadMaterials(fileName)) return nullptr;
    ChunkFile file;
    if (!OpenScene(file, fileName)) return nullptr;
    for (;;) {
        const ChunkHeader header = ReadChunkHeader(file);
        if (state.endOfFile) break;
        if (header.id == Chunk_Edit) {
            file.Enter(header);
        } else if (header.id == Chunk_Edit_Object) {
            SceneObject object = ReadObject(file, header);
            if (object.kind == ObjectKind::Mesh && object.mesh->name == objectName) {
                object.mesh->GetGeometry()->ComputeNormals();
                return object.mesh.release();
            }
        } else {
            SkipChunk(file, header);
        }
    }
    return nullptr;
}
