// Fuzz body and seeds for the 3DS loader and the normals cache. Inputs go through files (the
// loader's interface) under a name of this process's own.
#include "fuzz/scenefuzz.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/scenefiles.h"
#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/scene.h"

namespace {

// Memory-backed when the system has it: the fuzzer writes one file per input.
std::string ScratchName(const char* suffix) {
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    return (folder / ("ostrel_fuzz_" + std::to_string(::getpid()) + suffix)).string();
}

// The two files every input goes through, removed when the process ends.
struct ScratchFiles {
    const std::string scene = ScratchName(".3ds");
    const std::string cacheScene = ScratchName("_cache.3ds");
    // The error_code overloads do not throw when a file cannot be removed; an exception leaving a
    // destructor would end the process.
    ~ScratchFiles() {
        std::error_code ignored;
        std::filesystem::remove(scene, ignored);
        std::filesystem::remove(cacheScene, ignored);
    }
};

// Truncation matters because the same file is reused: a short input must not keep the tail of a
// longer one before it. The stream closes on return, so the bytes are on file before a loader
// opens it.
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The scene whose cache the input stands for: two meshes of 4 and 3 vertices.
ChunkWriter CacheScene() {
    return SceneFile([](ChunkWriter& w) {
        WriteSquare(w, "a");
        WriteMeshObject(w, "b", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    });
}

// A scene with many chunk kinds, so that mutations start deep inside the parser. Begin opens a
// chunk inside the current one and End closes the innermost, so the calls must balance or later
// chunks land at the wrong depth.
ChunkWriter FullScene() {
    return SceneFile([](ChunkWriter& w) {
        w.Begin(Chunk_Edit_Ambient).Color24(20, 30, 40).ColorFloat(0.1f, 0.1f, 0.1f, Chunk_Color_LinearFloat).End();
        // The material chunk stays open through the colours, percentages and maps below, until the
        // lone End after the loop.
        w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("mat").End();
        w.Begin(Chunk_Mat_Ambient).Color24(255, 0, 0).Color24(0, 255, 0, Chunk_Color_Linear24).End();
        w.Begin(Chunk_Mat_Diffuse).ColorFloat(0.5f, 0.5f, 0.5f).End();
        w.Begin(Chunk_Mat_Specular).ColorFloat(1, 1, 1).End();
        w.Begin(Chunk_Mat_Shininess).PercentInt(30).End().Begin(Chunk_Mat_ShininessStrength).PercentFloat(0.5f).End();
        w.Begin(Chunk_Mat_Transparency).PercentInt(25).End().Begin(Chunk_Mat_SelfIllumination).PercentInt(10).End();
        for (std::uint16_t id : {Chunk_Mat_TextureMap, Chunk_Mat_TextureMap2, Chunk_Mat_OpacityMap,
                                 Chunk_Mat_SelfIlluminationMap, Chunk_Mat_BumpMap, Chunk_Mat_ReflectionMap})
            w.Map(id, 50, "t.png");
        w.End();
        WriteMeshObject(w, "a", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, true, "mat",
                        {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        w.Begin(Chunk_Edit_Object).String("frame").Begin(Chunk_Obj_TriMesh);
        // The count comes before the data: 3 vertices take 9 floats. The face below is 1 as count,
        // three indices and a flags word.
        w.Begin(Chunk_Tri_Vertices).Word(3).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).End();
        w.Begin(Chunk_Tri_Faces).Word(1).Word(0).Word(1).Word(2).Word(0).End();
        // Twelve floats: three axes and then the origin at 5, 5, 5. The three Ends close the axes,
        // the mesh and the object.
        w.Begin(Chunk_Tri_LocalAxes).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 5, 5}).End().End().End();
        // Vertices without a single face.
        WriteMeshObject(w, "path", {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}, {}, false);
        w.Begin(Chunk_Edit_Object).String("spot").Begin(Chunk_Obj_Light).Floats({1, 2, 3}).Color24(255, 255, 255);
        w.Begin(Chunk_Light_Spot).Floats({0, 0, 0, 30, 45}).Empty(Chunk_Light_Shadowed).End();
        w.Empty(Chunk_Light_Attenuate).Begin(Chunk_Light_OuterRange).Float(100).End();
        w.Begin(Chunk_Light_Multiplier).Float(2).End().End().End();
        // Eight floats: position, target, roll and lens.
        w.Begin(Chunk_Edit_Object).String("cam").Begin(Chunk_Obj_Camera).Floats({0, -10, 0, 0, 0, 0, 0.1f, 35}).End().End();
        w.Begin(Chunk_Edit_Object).String("flag").Empty(0x4010).End();
    });
}

}  // namespace

// Runs the same bytes through three readers: as a scene, as a search for mesh "a", and as a
// normals cache. The engine, the file names and the cache scene are built on the first call and
// kept, so later inputs cost only their own work. The engine is set before the first load.
void FuzzSceneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine;
    static const ScratchFiles files;
    const std::string& sceneFile = files.scene;
    static std::unique_ptr<Scene> cacheScene;
    SetLoaderEngine(&engine);
    if (!cacheScene) {
        CacheScene().Save(files.cacheScene);
        // This scene is loaded once from known bytes, and each input is then read as a cache
        // against the same object.
        cacheScene.reset(LoadScene(files.cacheScene));
    }

    WriteBytes(sceneFile, data, size);
    // Deleting null does nothing, so an input that yields no scene or mesh needs no check.
    delete LoadScene(sceneFile);
    delete LoadMesh(sceneFile, "a");
    ReadNormalsCache(sceneFile, *cacheScene);
}

std::vector<std::vector<std::uint8_t>> SceneSeeds() {
    std::vector<std::vector<std::uint8_t>> seeds = {FullScene().bytes, CacheScene().bytes};
    // A valid cache for the cache scene.
    ChunkWriter cache;
    cache.Dword(2);
    // Each entry is a name, a vertex count and three floats per vertex: 12 for "a" and 9 for "b".
    // Both match CacheScene, so mutations begin from a cache that fits its scene.
    for (auto [name, count] : {std::pair{"a", 4}, {"b", 3}}) {
        cache.String(name).Dword(std::uint32_t(count));
        for (int i = 0; i < count * 3; ++i) cache.Float(0.5f);
    }
    seeds.push_back(cache.bytes);
    return seeds;
}
