/*
 * Checks that the vertex normals of a scene survive a trip through a cache file, and that a
 * damaged or unfitting file is rejected. The fixture saves a two-mesh scene and loads it with
 * computed normals; the tests write those out, zero them in memory and read them back. The cache
 * holds a four-byte mesh count, then one record per mesh: name with its terminating zero,
 * four-byte vertex count, twelve bytes per normal. The tests share cache.3ds and its .normals
 * companion in the working directory, so set-up deletes the companion before loading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <filesystem>
#include <memory>

#include "engine/scenefiles.h"
#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/scene.h"

namespace {

// A scene of two meshes: a cube of 8 shared vertices ("box") and one of 24 ("tiles").
ChunkWriter TwoMeshes(const std::string& secondName = "tiles") {
    return SceneFile([&](ChunkWriter& w) {
        const std::vector<FileVertex> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                 {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        const std::vector<FileFace> quads = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2},
                                             {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}};
        WriteMeshObject(w, "box", corners, quads);
        std::vector<FileVertex> separate;
        std::vector<FileFace> faces;
        // The faces come in pairs that split one cube side as (p, q, r) and (p, r, s), so a.a,
        // a.b, a.c and b.c are its four corners. The first pair {0, 2, 3}, {0, 3, 1} gives corners
        // 0, 2, 3, 1; six sides give 24 vertices, none shared between sides.
        for (std::size_t f = 0; f < quads.size(); f += 2) {
            const auto base = std::uint16_t(separate.size());
            const FileFace& a = quads[f];
            const FileFace& b = quads[f + 1];
            for (std::uint16_t c : {a.a, a.b, a.c, b.c}) separate.push_back(corners[c]);
            faces.push_back({base, std::uint16_t(base + 1), std::uint16_t(base + 2)});
            faces.push_back({base, std::uint16_t(base + 2), std::uint16_t(base + 3)});
        }
        WriteMeshObject(w, secondName, separate, faces);
    });
}

// Returns a copy, so the values outlive a later ZeroNormals on the same mesh.
std::vector<Vector3> Normals(Mesh& mesh) {
    std::vector<Vector3> normals;
    MeshGeometry* g = mesh.GetGeometry();
    for (std::uint32_t i = 0; i < g->GetVertexCount(0); ++i) normals.push_back(g->GetVertices(0)[i].normal);
    return normals;
}

void ZeroNormals(Scene& scene) {
    for (Mesh* m : scene.GetMeshes()) {
        Vertex* v = m->GetGeometry()->EditVertices();
        for (std::uint32_t i = 0; i < m->GetGeometry()->GetVertexCount(0); ++i) v[i].normal = Vector3();
    }
}

class NormalsCache : public ::testing::Test {
protected:
    void SetUp() override {
        SetLoaderEngine(&engine);
        SetTextureDirectory("");
        SetWriteNormalsCache(false);
        // LoadScene would restore normals from a companion left by an earlier test; without one
        // they are computed afresh.
        std::filesystem::remove("cache.3ds.normals");
        scene.reset(LoadScene(Saved(TwoMeshes(), "cache.3ds")));
        ASSERT_TRUE(scene);
    }
    void TearDown() override {
        SetWriteNormalsCache(false);
        SetLoaderEngine(nullptr);
    }
    std::vector<std::uint8_t> CacheBytes() {
        std::ifstream in("cache.3ds.normals", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteCache(const std::vector<std::uint8_t>& bytes) {
        std::ofstream out("cache.3ds.normals", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    Engine engine;
    // Declared after the engine and so destroyed before it.
    std::unique_ptr<Scene> scene;
};

TEST_F(NormalsCache, SizeAndBitExactRoundTrip) {
    WriteNormalsCache("cache.3ds.normals", *scene);
    // 4 + 104 + 298 = 406 bytes; the terms in each bracket are name, zero byte, count and normals.
    EXPECT_EQ(CacheBytes().size(), 4u + (3 + 1 + 4 + 8 * 12) + (5 + 1 + 4 + 24 * 12));
    Mesh* box = scene->FindMesh("box");
    const std::vector<Vector3> computed = Normals(*box);
    ZeroNormals(*scene);
    ASSERT_TRUE(ReadNormalsCache("cache.3ds.normals", *scene));
    const std::vector<Vector3> restored = Normals(*box);
    ASSERT_EQ(restored.size(), computed.size());
    // Compares bytes, not floats, so even a change from 0 to -0 would fail.
    EXPECT_EQ(std::memcmp(restored.data(), computed.data(), restored.size() * sizeof(Vector3)), 0);

    // LoadScene restores from the cache it finds: the same normals without computing them.
    std::unique_ptr<Scene> again(LoadScene("cache.3ds"));
    const std::vector<Vector3> loaded = Normals(*again->FindMesh("box"));
    EXPECT_EQ(std::memcmp(loaded.data(), computed.data(), loaded.size() * sizeof(Vector3)), 0);
}

TEST_F(NormalsCache, WrittenByLoadSceneWhenAskedTo) {
    SetWriteNormalsCache(true);
    std::unique_ptr<Scene> written(LoadScene("cache.3ds"));
    // SetUp removed the file and loaded with writing off, so these bytes can only come from the
    // load above.
    EXPECT_EQ(CacheBytes().size(), 4u + (3 + 1 + 4 + 8 * 12) + (5 + 1 + 4 + 24 * 12));
}

TEST_F(NormalsCache, MismatchesAndTruncation) {
    WriteNormalsCache("cache.3ds.normals", *scene);
    const std::vector<std::uint8_t> good = CacheBytes();
    // Records in draw order: "tiles" (added last, opaque, so in front), then "box".
    const std::size_t first = 4 + (5 + 1 + 4 + 24 * 12);
    // One edit of a good cache: ok is the expected result, firstRestored whether "tiles" has its
    // normals back by the time the fault is met.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
        bool ok;
        bool firstRestored;
    };
    // Here first is 302, where the "box" record starts: its name takes bytes 302 to 305, and the
    // low byte of its vertex count sits at first + 4. A wrong mesh count is refused before any
    // record is applied, while a fault in the second record leaves the first one in place.
    const Case cases[] = {
        {"unchanged", [](auto&) {}, true, true},
        {"one mesh more in the count", [](auto& b) { b[0] = 3; }, false, false},
        {"nothing after the count", [](auto& b) { b.resize(4); }, false, false},
        {"second vertex count off by one", [&](auto& b) { b[first + 4] = 7; }, false, true},
        {"second name unknown", [&](auto& b) { b[first] = 'x'; }, false, true},
        {"cut inside the second record's normals", [](auto& b) { b.resize(b.size() - 5); }, false, true},
        {"cut inside the second record's name", [&](auto& b) { b.resize(first + 2); }, false, true},
        {"cut where the second record starts", [&](auto& b) { b.resize(first); }, false, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.change(bytes);
        WriteCache(bytes);
        // Clears what the previous case restored, so a non-zero normal below must come from this
        // read.
        ZeroNormals(*scene);
        EXPECT_EQ(ReadNormalsCache("cache.3ds.normals", *scene), c.ok) << c.what;
        EXPECT_EQ(scene->FindMesh("tiles")->GetGeometry()->GetVertices(0)[0].normal != Vector3(), c.firstRestored)
            << c.what;
        // "box" is the second record, so it has normals only if the whole file was accepted.
        EXPECT_EQ(scene->FindMesh("box")->GetGeometry()->GetVertices(0)[0].normal != Vector3(), c.ok) << c.what;
    }

    // A scene without meshes takes a cache of just the count.
    std::unique_ptr<Scene> empty(LoadScene(Saved(SceneFile([](ChunkWriter&) {}), "empty.3ds")));
    WriteCache({0, 0, 0, 0});
    EXPECT_TRUE(ReadNormalsCache("cache.3ds.normals", *empty));
    EXPECT_FALSE(ReadNormalsCache("no_such.normals", *empty));
}

TEST_F(NormalsCache, SameNameRestoresIntoTheFirstFound) {
    std::unique_ptr<Scene> twins(LoadScene(Saved(TwoMeshes("box"), "twins.3ds")));
    ASSERT_TRUE(twins);
    // Both records go to the "box" FindMesh finds first (the 24-vertex one, added last and so in
    // front): the first record restores it, the 8-vertex one then mismatches.
    WriteNormalsCache("twins.normals", *twins);
    EXPECT_FALSE(ReadNormalsCache("twins.normals", *twins));
}

}  // namespace
