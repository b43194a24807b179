// The whole path on the real platform: a configuration file, the program-wide factory over
// Direct3DCreate8, a GL device (offscreen without a display), a stock texture drawn on a quad
// through the default projection, and the presented pixels read back.
#include <gtest/gtest.h>

#include "platform/d3d8/trace/tracerecording.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/d3d8/model/modeldevice.h"

namespace {

EngineConfig ConfigurationFile(const std::string& text) {
    std::string folder = (std::filesystem::temp_directory_path() / "ostrel-engine-XXXXXX").string();
    if (!mkdtemp(folder.data())) return {};
    const std::string path = folder + "/z3dinit.conf";
    std::ofstream(path) << text;
    EngineConfig config = EngineFactory::ReadConfiguration(path);
    std::filesystem::remove_all(folder);
    return config;
}

TEST(EngineOnGL, FromConfigurationToPixels) {
    EngineConfig config = ConfigurationFile(
        "; windowed, so the desktop format is used\n"
        "fullscreen = false\n"
        "resolution = 640x480\n"
        "bpp = 32\n"
        "device = hal\n"
        "tnl = true\n"
        "dontcareabout = refresh, tnl\n");
    ASSERT_EQ(config.width, 640);
    std::unique_ptr<Engine> engine(TheEngineFactory().CreateEngine(nullptr, D3DADAPTER_DEFAULT, config));
    ASSERT_NE(engine, nullptr) << TheEngineFactory().NoEngineReason();
    EXPECT_EQ(engine->depthStencilFormat, D3DFMT_D24S8);
    // The engine's device can record its frames as traces: this first frame goes to a folder.
    const std::string traces = ::testing::TempDir() + "/engine_gl_traces";
    ASSERT_EQ(d3d8::trace::StartTraceRecording(engine->device, traces, 0, 1), D3D_OK);

    // A 2 x 2 square 3 units ahead: under the default projection it spans the screen's middle.
    Vertex quad[4]{};
    const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = Vector3(corners[i][0], corners[i][1], 3);
        quad[i].texCoords[0] = Vector2(corners[i][2], corners[i][3]);
        quad[i].diffuse = 0xFFFFFFFF;
    }
    const Index indices[6] = {0, 1, 2, 0, 2, 3};  // clockwise: front faces

    engine->SetVertexShader(VertexFormat);
    engine->SetLighting(false);
    engine->SetTexture(0, engine->textureManager->GetTexture("STOCKTEX_CHESSBOARD"));
    engine->SetColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    engine->SetAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    EXPECT_EQ(engine->Clear(0xFF203040), D3D_OK);
    EXPECT_EQ(engine->ClearDepthStencil(1.0f, 0), D3D_OK);
    ASSERT_EQ(engine->device->BeginScene(), D3D_OK);
    EXPECT_TRUE(engine->DrawIndexedTriangles(quad, indices, 4, 6));
    ASSERT_EQ(engine->device->EndScene(), D3D_OK);
    ASSERT_EQ(engine->Present(), D3D_OK);
    EXPECT_TRUE(std::filesystem::exists(traces + "/frame000000.trace"));

    auto* model = d3d8::AsModel(engine->device);
    ASSERT_NE(model, nullptr);
    picture::ArgbImage image;
    ASSERT_EQ(model->ReadPresented(&image), D3D_OK);
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    // The square covers x 181..459 and y 95..385: sample each quadrant and the background.
    struct Sample {
        UINT x, y;
        DWORD argb;
    } samples[] = {{250, 167, 0xFFFFFFFF}, {389, 167, 0xFF000000}, {250, 312, 0xFF000000},
                   {389, 312, 0xFFFFFFFF}, {20, 20, 0xFF203040},   {320, 440, 0xFF203040}};
    for (const Sample& s : samples)
        EXPECT_EQ(image.pixels[s.y * image.width + s.x], s.argb) << s.x << ", " << s.y;
}

}  // namespace
