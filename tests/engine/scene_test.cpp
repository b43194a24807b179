/*
 * Checks how a scene orders and finds its contents, numbers its lights on the device, and
 * sequences a render with and without a camera and stencil shadows. Meshes, lights and cameras are
 * created with new and handed to the scene, and the tests do not delete them afterwards. Render
 * tests compare the calls logged by the recording device, using one small plane that faces -z, so
 * the side a light stands on decides whether its shadow volume is empty.
 */
#include "headers/3deng_dx8/scene.h"

#include <gtest/gtest.h>

#include "engine/recorded_engine.h"

namespace {

struct SceneFixture : ::testing::Test {
    Mesh* NewMesh(const std::string& name, float opacity) {
        auto* mesh = new Mesh(r.engine, 1);
        mesh->name = name;
        mesh->material.SetOpacity(opacity);
        mesh->BuildPlane(1, 0);
        return mesh;
    }
    std::vector<std::string> Order(const Scene& scene) {
        std::vector<std::string> names;
        for (Mesh* m : scene.GetMeshes()) names.push_back(m->name);
        return names;
    }

    RecordedEngine r;
};

TEST_F(SceneFixture, DrawOrderAndLookups) {
    Scene scene(r.engine);
    scene.AddMesh(NewMesh("A", 1.0f));
    scene.AddMesh(NewMesh("B", 0.5f));
    scene.AddMesh(NewMesh("C", 1.0f));
    scene.AddMesh(NewMesh("D", 0.2f));
    scene.AddMesh(NewMesh("E", 0.9999f));
    // Opaque meshes go to the front and the others to the back in order of arrival: A, then A B,
    // then C A B, then D and E behind. Even 0.9999 counts as not opaque, and D and E are not
    // sorted by opacity.
    EXPECT_EQ(Order(scene), (std::vector<std::string>{"C", "A", "B", "D", "E"}));
    scene.AddMesh(NewMesh("B", 1.0f));
    EXPECT_EQ(scene.FindMesh("B")->material.opacity, 1.0f);  // the one nearer the front
    EXPECT_EQ(scene.FindMesh("a"), nullptr);

    auto* path = new SplinePath;
    path->name = "Path01";
    scene.AddPath(path);
    EXPECT_EQ(scene.FindPath("Path01"), path);
    EXPECT_EQ(scene.FindPath("path01"), nullptr);

    auto* first = new Camera;
    scene.AddCamera(first);
    scene.AddCamera(new Camera);
    // Adding a second camera does not displace the first as the active one.
    EXPECT_EQ(scene.GetActiveCamera(), first);

    for (int i = 0; i < 8; ++i) EXPECT_TRUE(scene.AddLight(new PointLight));
    // The scene holds eight lights. A refused light stays with the caller, so this one can live on
    // the stack.
    PointLight ninth;
    EXPECT_FALSE(scene.AddLight(&ninth));
}

TEST_F(SceneFixture, LightsAtConsecutiveDeviceIndices) {
    Scene scene(r.engine);
    scene.AddLight(new PointLight);
    scene.AddLight(new DirectionalLight(Vector3(0, -1, 0)));
    scene.ApplyLights();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> enables;
    for (const d3d8::RecordedCall* c : r.Log().FindAll(d3d8::Call::LightEnable))
        enables.push_back({c->Int(0), c->Int(1)});
    // Both lights are switched on at 0 and 1, then index 2, the first one past them, is switched
    // off.
    EXPECT_EQ(enables, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 1}, {1, 1}, {2, 0}}));
    EXPECT_EQ(r.Log().FindAll(d3d8::Call::SetLight)[1]->light->Type, D3DLIGHT_DIRECTIONAL);
}

TEST_F(SceneFixture, RenderWithAndWithoutCameraAndShadows) {
    Scene scene(r.engine);
    scene.AddMesh(NewMesh("A", 1.0f));
    scene.SetAmbient(0.5f, 0.5f, 0.5f, 1);
    r.Log().Clear();
    scene.Render();
    // No camera: only the ambient colour.
    EXPECT_EQ(r.Log().Ids(), std::vector<d3d8::Call>{d3d8::Call::SetRenderState});
    // 0.5 x 255 is cut to 127, or 0x7F, and the alpha of 1 becomes 0xFF.
    EXPECT_EQ(r.Log().RenderStates()[0].second, 0xFF7F7F7Fu);

    auto* camera = new Camera;
    camera->SetLookAt(Vector3(0, 0, -5), Vector3(0, 0, 0), Vector3(0, 1, 0));
    camera->fov = 0.5f;
    scene.AddCamera(camera);
    scene.AddLight(new PointLight);
    r.Log().Clear();
    scene.Render();
    const std::vector<d3d8::Call> plain = r.Log().Ids();
    EXPECT_EQ(r.Log().Count(d3d8::Call::DrawIndexedPrimitive), 1u);
    Matrix4 projection;
    Engine::BuildPerspective(projection, 0.5f, 1.3333333f, 1, 10000);
    // The second transform sent is the projection. Its first element depends on the field of view
    // and the aspect ratio, and 4:3 is expected although the back buffer is square.
    EXPECT_EQ(r.Log().FindAll(d3d8::Call::SetTransform)[1]->matrix->m[0][0], projection.m[0][0]);

    // Shadows on but no light casts any: the same calls plus the final stencil reset.
    scene.shadowsEnabled = true;
    r.Log().Clear();
    scene.Render();
    std::vector<d3d8::Call> withShadows = r.Log().Ids();
    ASSERT_EQ(withShadows.size(), plain.size() + 2);
    // The two extra calls must come at the end, with the plain sequence unchanged in front of
    // them.
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), withShadows.begin()));

    // A casting light and a casting mesh: the meshes drawn unlit-by-it, the volume drawn twice
    // into the stencil, then the lit pass.
    scene.GetLight(0)->SetCastsShadows(true);
    scene.GetLight(0)->SetPosition(Vector3(0, 0, -50));  // in front of the plane
    scene.GetMeshes().front()->castsShadows = true;
    scene.GetMeshes().front()->GetGeometry()->ComputeNormals();
    r.Log().Clear();
    scene.Render();
    // One draw before the stencil work and one for the lit pass; the volume uses DrawPrimitiveUP
    // and is counted separately.
    EXPECT_EQ(r.Log().Count(d3d8::Call::DrawIndexedPrimitive), 2u);
    // The plane faces the light: its volume is empty, and each stencil pass draws nothing.
    MeshGeometry* volume = scene.GetMeshes().front()->GetShadowVolume(0);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->GetVertexCount(0), 0u);
    // The two stencil passes are logged even though the volume has no vertices.
    EXPECT_EQ(r.Log().Count(d3d8::Call::DrawPrimitiveUP), 2u);
    const auto stencil = r.Log().RenderStates();
    EXPECT_EQ(stencil.back(), std::make_pair(DWORD(D3DRS_STENCILFUNC), DWORD(D3DCMP_ALWAYS)));
}

TEST_F(SceneFixture, ShadowVolumesDrawnIntoTheStencil) {
    Scene scene(r.engine);
    Mesh* mesh = NewMesh("A", 1.0f);
    mesh->castsShadows = true;
    mesh->GetGeometry()->ComputeNormals();
    scene.AddMesh(mesh);
    scene.AddCamera(new Camera);
    // The plane faces -z; a light behind it (+z side) sees its back: four silhouette edges.
    auto* light = new PointLight(Vector3(0, 0, 50), 1000, 1, 0, 0);
    light->SetCastsShadows(true);
    scene.AddLight(light);
    scene.shadowsEnabled = true;
    scene.Render();
    const auto draws = r.Log().FindAll(d3d8::Call::DrawPrimitiveUP);
    ASSERT_EQ(draws.size(), 2u);
    // The diagonal shared by the plane's two triangles is no silhouette edge, since both turn the
    // same side to the light. That leaves the four outer edges, each drawn out into a quad.
    EXPECT_EQ(draws[0]->draw->primitiveCount, 8u);  // 4 edges x 2 triangles
    const auto states = r.Log().RenderStates();
    // The stencil count is lowered in one of the passes, and the culling is turned round to
    // clockwise. The search accepts these states anywhere in the log, so their order is not
    // tested.
    EXPECT_NE(std::find(states.begin(), states.end(), std::make_pair(DWORD(D3DRS_STENCILPASS), DWORD(D3DSTENCILOP_DECR))),
              states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), std::make_pair(DWORD(D3DRS_CULLMODE), DWORD(D3DCULL_CW))),
              states.end());
}

}  // namespace
