// LoadScene on a generated scene of about 200,000 triangles (20 spheres), and the first normal
// computation of its meshes: the linear per-vertex triangle lists against the plain scan of every
// triangle for every vertex.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/quadratic_normals.h"
#include "engine/scenefiles.h"
#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/scene.h"

namespace {

// At two triangles per ring and segment cell, 20 * 100 * 50 * 2 makes the 200,000 triangles, so
// changing one of these changes the work of all three benchmarks.
constexpr int Spheres = 20, Rings = 100, Segments = 50;

// The scene file is generated and saved in the working directory on the first call only.
// BM_LoadScene calls this before its loop, which keeps the writing out of the measured time.
const std::string& SceneName() {
    static const std::string name = [] {
        ChunkWriter w = SceneFile([](ChunkWriter& w) {
            std::vector<FileVertex> vertices;
            std::vector<FileFace> faces;
            for (int i = 0; i < Spheres; ++i) {
                // The remainder and the integer division lay the spheres out in rows of five, 30
                // apart: i = 7 gives 60 and 30.
                SphereGeometry(Rings, Segments, 10, float(i % 5) * 30, float(i / 5) * 30, 0, vertices, faces);
                WriteMeshObject(w, "sphere" + std::to_string(i), vertices, faces);
            }
        });
        w.Save("bench_spheres.3ds");
        return std::string("bench_spheres.3ds");
    }();
    return name;
}

// Must run before LoadScene, so that the loader has an engine to work with; the static keeps that
// engine alive between benchmarks.
Engine& BenchEngine() {
    static Engine engine;  // no device: loading and normals only
    SetLoaderEngine(&engine);
    return engine;
}

void CountTriangles(benchmark::State& state, const Scene& scene) {
    std::size_t triangles = 0;
    for (Mesh* m : scene.GetMeshes()) triangles += m->GetGeometry()->GetTriangleCount(0);
    state.counters["triangles"] = double(triangles);
}

void BM_LoadScene(benchmark::State& state) {
    BenchEngine();
    const std::string& name = SceneName();
    for (auto _ : state) {
        // The scene is destroyed at the end of the loop body, after timing has resumed, so freeing
        // it counts in the result.
        std::unique_ptr<Scene> scene(LoadScene(name));
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        CountTriangles(state, *scene);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// The meshes' arrays, copied once from a loaded scene.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
};
// Loads the scene once and keeps plain copies, so both normal benchmarks work on the same input
// and no file reading falls inside their loops.
const std::vector<MeshData>& Meshes() {
    static const std::vector<MeshData> meshes = [] {
        BenchEngine();
        std::unique_ptr<Scene> scene(LoadScene(SceneName()));
        std::vector<MeshData> out;
        for (Mesh* m : scene->GetMeshes()) {
            MeshGeometry* g = m->GetGeometry();
            // The geometry's pointers are good only while the scene lives, and it goes when this
            // lambda returns, hence the copies.
            out.push_back({std::vector<Vertex>(g->GetVertices(0), g->GetVertices(0) + g->GetVertexCount(0)),
                           std::vector<Triangle>(g->GetTriangles(0), g->GetTriangles(0) + g->GetTriangleCount(0))});
        }
        return out;
    }();
    return meshes;
}

void BM_FirstNormals_Linear(benchmark::State& state) {
    const auto& meshes = Meshes();
    for (auto _ : state) {
        for (const MeshData& m : meshes) {
            // A new geometry for each mesh and pass makes ComputeNormals a first computation
            // again; setting the geometry up is timed with it.
            MeshGeometry g(1, nullptr);
            g.SetGeometry(m.vertices.data(), m.triangles.data(), std::uint32_t(m.vertices.size()),
                          std::uint32_t(m.triangles.size()));
            g.ComputeNormals();
            benchmark::DoNotOptimize(g.GetVertices(0));
        }
    }
}
BENCHMARK(BM_FirstNormals_Linear)->Unit(benchmark::kMillisecond);

void BM_FirstNormals_Quadratic(benchmark::State& state) {
    const auto& meshes = Meshes();
    for (auto _ : state) {
        for (const MeshData& m : meshes) {
            // Works on a fresh copy so that the shared mesh data stays the same for the next pass;
            // the copying is timed too.
            std::vector<Triangle> triangles = m.triangles;
            QuadraticResult r = QuadraticNormals(m.vertices, triangles);
            benchmark::DoNotOptimize(r.normals.data());
        }
    }
}
BENCHMARK(BM_FirstNormals_Quadratic)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
