// What the 3DS writer puts in a file comes back through the project's loader with the values
// written: materials with their maps, meshes in place with their pivots, paths, lights, cameras.
#include "tools/datagen/threeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/3dgeom.h"
#include "headers/3deng_dx8/scene.h"
#include "tools/datagen/picture.h"

namespace datagen {
namespace {

// A recorder engine (so that maps become textures) working in a folder that holds one small
// texture; texture names are looked up below the working directory only.
class WriterRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / "datagen_threeds";
        std::filesystem::create_directories(folder);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        ASSERT_TRUE(Picture(8, 8, {1, 1, 1, 1}).SaveJpeg("t.jpg"));
        SetLoaderEngine(recorded.engine);
        SetTextureDirectory("");
    }
    void TearDown() override {
        SetLoaderEngine(nullptr);
        std::filesystem::current_path(previous);
    }

    std::unique_ptr<Scene> ReadBack(const SceneDescription& description) {
        const std::string path = (folder / "scene.3ds").string();
        const std::vector<std::uint8_t> bytes = WriteScene(description);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return std::unique_ptr<Scene>(LoadScene(path));
    }

    RecordedEngine recorded;
    std::filesystem::path folder, previous;
};

Vector3 V(const Vec3& p) { return {p.x, p.y, p.z}; }

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(WriterRoundTrip, Materials) {
    struct Case {
        MaterialDescription written;
        float power, specularG, opacity, emissive;
        bool specularOn;
        std::vector<int> slots;  // texture slots that hold a texture
    };
    std::vector<Case> cases;
    // Colours only: no specular highlight, opaque, not self-lit.
    cases.push_back({{"plain", {255, 0, 0}, {255, 128, 0}, {0, 0, 255}, 0, 0, 0, 0, {}}, 0, 0, 1, 0, false, {}});
    // Shininess is the power; its strength scales the specular colour.
    cases.push_back({{"shiny", {}, {}, {200, 200, 200}, 40, 50, 0, 0, {}}, 40, 200 / 255.0f * 0.5f, 1, 0, true, {}});
    // Transparency and self-illumination in percent.
    cases.push_back({{"glass", {}, {}, {}, 0, 0, 25, 100, {}}, 0, 0, 0.75f, 1, false, {}});
    // The maps the renderer uses land in their slots.
    cases.push_back({{"mapped", {}, {}, {}, 0, 0, 0, 0, {{0xA200, 100, "t.jpg"}, {0xA33D, 100, "t.jpg"},
                                                         {0xA220, 60, "t.jpg"}}},
                     0, 0, 1, 0, false, {0, 3, 5}});
    SceneDescription scene;
    for (const Case& c : cases) {
        scene.materials.push_back(c.written);
        scene.meshes.push_back({c.written.name, Quad({0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}), c.written.name, {}});
    }
    std::unique_ptr<Scene> read = ReadBack(scene);
    ASSERT_TRUE(read);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.name);
        Mesh* mesh = read->FindMesh(c.written.name);
        ASSERT_TRUE(mesh);
        const Material& m = mesh->material;
        EXPECT_EQ(m.name, c.written.name);
        EXPECT_FLOAT_EQ(m.d3dMaterial.Diffuse.g, c.written.diffuse.g / 255.0f);
        EXPECT_FLOAT_EQ(m.d3dMaterial.Ambient.r, c.written.ambient.r / 255.0f);
        EXPECT_FLOAT_EQ(m.d3dMaterial.Power, c.power);
        EXPECT_NEAR(m.d3dMaterial.Specular.g, c.specularG, 1e-6f);
        EXPECT_EQ(m.specularEnabled, c.specularOn);
        EXPECT_FLOAT_EQ(m.opacity, c.opacity);
        EXPECT_FLOAT_EQ(m.d3dMaterial.Emissive.r, c.emissive);
        for (int slot = 0; slot < 7; ++slot)
            EXPECT_EQ(m.textures[slot] != nullptr, std::count(c.slots.begin(), c.slots.end(), slot) == 1) << slot;
    }
}

TEST_F(WriterRoundTrip, MeshesStandWhereBuiltWithTheirPivots) {
    SceneDescription scene;
    MaterialDescription plain;
    plain.name = "m";
    scene.materials.push_back(plain);
    // A box away from the origin, pivot at its centre; a quad facing -z with texture 0..1.
    Geometry box = Box({10, 20, 30}, {14, 26, 38});
    scene.meshes.push_back({"box", box, "m", {12, 23, 34}});
    Geometry quad = Quad({-1, 1, 5}, {1, 1, 5}, {1, -1, 5}, {-1, -1, 5});
    scene.meshes.push_back({"quad", quad, "m", {0, 0, 5}});
    std::unique_ptr<Scene> read = ReadBack(scene);
    ASSERT_TRUE(read);

    struct Case {
        const char* name;
        const Geometry* built;
        Vector3 pivot;
    } cases[] = {{"box", &box, {12, 23, 34}}, {"quad", &quad, {0, 0, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* mesh = read->FindMesh(c.name);
        ASSERT_TRUE(mesh);
        MeshGeometry* g = mesh->GetGeometry();
        ASSERT_EQ(g->GetVertexCount(0), c.built->positions.size());
        ASSERT_EQ(g->GetTriangleCount(0), c.built->triangles.size());
        // The pivot is the mesh's translation; the vertices come back where they were built.
        Vector3 origin;
        origin.TransformPoint(mesh->GetWorldMatrix());
        ExpectNear(origin, c.pivot);
        for (std::size_t i = 0; i < c.built->positions.size(); ++i) {
            Vector3 p = g->GetVertices(0)[i].position;
            p.TransformPoint(mesh->GetWorldMatrix());
            ExpectNear(p, V(c.built->positions[i]));
            // The same texel under the repeating addressing the device uses.
            const Vector2 uv = g->GetVertices(0)[i].texCoords[0];
            EXPECT_FLOAT_EQ(uv.x, c.built->uvs[i].u);
            EXPECT_FLOAT_EQ(uv.y - std::floor(uv.y), c.built->uvs[i].v - std::floor(c.built->uvs[i].v));
        }
        // Triangles keep their corners in order, so the side that faces out stays in front.
        for (std::size_t i = 0; i < c.built->triangles.size(); ++i) {
            const Triangle& t = g->GetTriangles(0)[i];
            EXPECT_EQ(t.a, c.built->triangles[i][0]);
            EXPECT_EQ(t.b, c.built->triangles[i][1]);
            EXPECT_EQ(t.c, c.built->triangles[i][2]);
        }
    }
}

TEST_F(WriterRoundTrip, PathsLightsCamerasAndAmbient) {
    SceneDescription scene;
    scene.ambient[0] = 0.25f, scene.ambient[1] = 0.5f, scene.ambient[2] = 0.75f;
    scene.paths.push_back({"track", {{0, 0, 0}, {1, 2, 3}, {-4, 5, 6}}});
    LightDescription point;
    point.name = "lamp";
    point.position = {1, 2, 3};
    point.r = 1, point.g = 0.5f, point.b = 0.25f;
    point.multiplier = 0.5f;
    LightDescription spot = point;
    spot.name = "spot";
    spot.spot = true;
    spot.target = {0, -10, 0};
    spot.hotspot = 90, spot.falloff = 135;
    scene.lights = {point, spot};
    scene.cameras.push_back({"eye", {0, 100, -500}, {0, 50, 0}, 32});
    std::unique_ptr<Scene> read = ReadBack(scene);
    ASSERT_TRUE(read);

    EXPECT_EQ(read->GetAmbient().g, 0.5f);
    Curve* path = read->FindPath("track");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->PointCount(), 3);
    EXPECT_EQ(path->Points().back(), Vector3(-4, 5, 6));

    Light* lamp = read->GetLight(0);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->GetType(), Light::Point);
    EXPECT_EQ(lamp->GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(lamp->GetColor().g, 0.5f);
    EXPECT_EQ(lamp->GetMultiplier(), 0.5f);
    auto* cone = dynamic_cast<TargetSpotLight*>(read->GetLight(1));
    ASSERT_TRUE(cone);
    EXPECT_EQ(cone->GetTarget(), Vector3(0, -10, 0));
    EXPECT_FLOAT_EQ(cone->GetTheta(), 0.5f);  // stored angles are read as 1/180 of a radian
    EXPECT_FLOAT_EQ(cone->GetPhi(), 0.75f);

    Camera* camera = read->GetActiveCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->name, "eye");
    EXPECT_EQ(camera->position, Vector3(0, 100, -500));
    EXPECT_EQ(camera->target, Vector3(0, 50, 0));
    EXPECT_FLOAT_EQ(camera->fov, (0.0055555557f / 32) * 4800);
}

}  // namespace
}  // namespace datagen
