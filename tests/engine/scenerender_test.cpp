// A generated 3DS scene loaded and drawn through the OpenGL device, headless: a textured floor, a
// shiny red sphere, a translucent blue box, a point light and a spot light, seen by the file's
// camera. The picture is saved as scene_render.png beside the test.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "d3dx/picturewriter.h"
#include "engine/scenefiles.h"
#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "platform/d3d8/model/caps.h"
#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/model/modeldevice.h"

namespace {

constexpr UINT Width = 320, Height = 240;

// The temporary stream is flushed and closed when the statement ends, so the texture and scene
// files can be read back as soon as this returns. Binary mode matters because PNG and 3DS bytes
// must not go through newline translation.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An 8 x 8 checker of light and dark grey squares, 64 x 64 pixels.
std::vector<std::uint8_t> CheckerPng() {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Integer division gives the square's column and row, and an even sum is light: pixel
            // (0, 0) gives 0 and is light, while pixel (8, 0) gives 1 and is dark.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            // A dark square is 60, 60, 120, so its blue exceeds its red by 60. The darkFloor
            // condition in the test needs more than 20 of that to remain after lighting.
            for (int c = 0; c < 3; ++c) rgb.push_back(light ? 230 : (c == 2 ? 120 : 60));
        }
    return EncodePng(Png(64, 64, PNG_COLOR_TYPE_RGB, 8, false, rgb));
}

// Here h is half the edge length, so a box with cz equal to h stands exactly on the plane z = 0,
// as the one in RenderScene does. Its twelve triangles share eight corners.
void WriteBox(ChunkWriter& w, const std::string& name, float cx, float cy, float cz, float h, const std::string& material) {
    std::vector<FileVertex> v;
    // The bits of c pick the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5,
    // for example, is +x, -y, +z. The face indices below depend on this numbering.
    for (int c = 0; c < 8; ++c)
        v.push_back({cx + ((c & 1) ? h : -h), cy + ((c & 2) ? h : -h), cz + ((c & 4) ? h : -h)});
    // Outward, counter-clockwise seen from outside in the file's right-handed space.
    const std::vector<FileFace> faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2},
                                         {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}};
    WriteMeshObject(w, name, v, faces, true, material);
}

// Each End closes the innermost open chunk, so the Begin and End calls must balance within every
// material and object. Meshes refer to materials by name, so the strings passed to WriteMeshObject
// and WriteBox must match the names written here.
ChunkWriter RenderScene() {
    return SceneFile([](ChunkWriter& w) {
        w.Begin(Chunk_Edit_Ambient).ColorFloat(0.15f, 0.15f, 0.15f).End();
        w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("floor").End();
        w.Begin(Chunk_Mat_Diffuse).Color24(255, 255, 255).End().Begin(Chunk_Mat_Ambient).Color24(255, 255, 255).End();
        // The name carries no directory. The test writes the picture into render_data and passes
        // that folder to SetTextureDirectory.
        w.Map(Chunk_Mat_TextureMap, 100, "checker.png");
        w.End();
        w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("red").End();
        w.Begin(Chunk_Mat_Ambient).Color24(200, 30, 30).End().Begin(Chunk_Mat_Diffuse).Color24(220, 40, 30).End();
        w.Begin(Chunk_Mat_Specular).Color24(255, 255, 255).End().Begin(Chunk_Mat_Shininess).PercentInt(40).End();
        w.End();
        w.Begin(Chunk_Edit_Material).Begin(Chunk_Mat_Name).String("glass").End();
        w.Begin(Chunk_Mat_Ambient).Color24(40, 80, 255).End().Begin(Chunk_Mat_Diffuse).Color24(40, 90, 255).End();
        w.Begin(Chunk_Mat_Transparency).PercentInt(45).End();
        w.End();

        // The texture coordinates run to 4 over 16 units, so one repeat of the checker spans 4
        // units and one square half a unit.
        WriteMeshObject(w, "Floor", {{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}}, {{0, 1, 2}, {0, 2, 3}}, true,
                        "floor", {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
        std::vector<FileVertex> sv;
        std::vector<FileFace> sf;
        SphereGeometry(24, 32, 1.6f, -1.8f, 0.5f, 1.6f, sv, sf);
        WriteMeshObject(w, "Sphere", sv, sf, true, "red");
        WriteBox(w, "Box", 2.2f, -0.5f, 1.1f, 1.1f, "glass");

        w.Begin(Chunk_Edit_Object).String("Lamp").Begin(Chunk_Obj_Light).Floats({4, -6, 7}).ColorFloat(1, 1, 1);
        // The three End calls close the multiplier, the light and then the object.
        w.Begin(Chunk_Light_Multiplier).Float(0.8f).End().End().End();
        w.Begin(Chunk_Edit_Object).String("Spot").Begin(Chunk_Obj_Light).Floats({-5, -3, 9}).ColorFloat(1, 0.9f, 0.6f);
        // The spot aims at the floor point that has the same x and y as the values given to
        // SphereGeometry. The last two numbers are the hotspot and falloff angles.
        w.Begin(Chunk_Light_Spot).Floats({-1.8f, 0.5f, 0, 60, 90}).End().End().End();
        // Position, target, roll and lens: the camera stands at y = -11, 6 units up, and looks
        // slightly down towards the middle of the floor.
        w.Begin(Chunk_Edit_Object).String("Camera01").Begin(Chunk_Obj_Camera).Floats({0, -11, 6, 0, 0, 1, 0, 35}).End().End();
    });
}

void SavePng(const picture::ArgbImage& image, const std::string& path) {
    std::vector<std::uint8_t> rgb;
    // Pixels are packed as ARGB and the narrowing casts keep the low eight bits, so 0xFF203040 is
    // stored as 20, 30, 40 in hex. Alpha is dropped.
    for (DWORD p : image.pixels) {
        rgb.push_back(std::uint8_t(p >> 16));
        rgb.push_back(std::uint8_t(p >> 8));
        rgb.push_back(std::uint8_t(p));
    }
    WriteFile(path, EncodePng(Png(int(image.width), int(image.height), PNG_COLOR_TYPE_RGB, 8, false, rgb)));
}

TEST(SceneRender, LoadedSceneDrawsWithItsCameraLightsAndMaterials) {
    D3DPRESENT_PARAMETERS p = d3d8::WindowedPresentParameters(Width, Height);
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    Engine engine;
    ASSERT_EQ(CreateGLDevice(nullptr, 0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                             &engine.device),
              D3D_OK);
    // The texture manager and the default states come after device creation because both work
    // through the engine that holds the device.
    engine.textureManager = std::make_unique<TextureManager>(&engine);
    engine.SetDefaultStates();

    std::filesystem::create_directories("render_data");
    WriteFile("render_data/checker.png", CheckerPng());
    // The loader is given its engine and texture folder before LoadScene runs. The scene is
    // declared after the engine, so it is destroyed first.
    SetLoaderEngine(&engine);
    SetTextureDirectory("render_data/");
    std::unique_ptr<Scene> scene(LoadScene(Saved(RenderScene(), "render_data/render.3ds")));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->GetMeshes().back()->name, "Box");  // translucent, drawn last

    engine.Clear(0xFF203040);
    engine.ClearDepthStencil(1.0f, 0);
    engine.device->BeginScene();
    scene->Render();
    engine.device->EndScene();
    engine.Present();

    picture::ArgbImage image;
    ASSERT_EQ(d3d8::AsModel(engine.device)->ReadPresented(&image), D3D_OK);
    ASSERT_EQ(image.width, Width);
    SavePng(image, "scene_render.png");
    // Rows are stored top to bottom without padding, so the index is y times the width plus x.
    auto at = [&](UINT x, UINT y) { return image.pixels[std::size_t(y) * image.width + x]; };
    auto red = [](DWORD c) { return int((c >> 16) & 0xFF); };
    auto green = [](DWORD c) { return int((c >> 8) & 0xFF); };
    auto blue = [](DWORD c) { return int(c & 0xFF); };

    // The sky above the floor keeps the clear colour.
    EXPECT_EQ(at(5, 5) & 0xFFFFFF, 0x203040u);
    // Somewhere the sphere shows lit red, the box translucent blue, the floor its checker.
    int redPixels = 0, bluePixels = 0, lightFloor = 0, darkFloor = 0;
    // The four conditions are independent, and one pixel may raise more than one counter: 50, 60,
    // 140 counts as both blue and dark.
    for (DWORD c : image.pixels) {
        if (red(c) > 120 && green(c) < 80 && blue(c) < 80) ++redPixels;
        if (blue(c) > 120 && red(c) < 100) ++bluePixels;
        if (red(c) > 150 && green(c) > 150 && blue(c) > 150) ++lightFloor;
        if (blue(c) > red(c) + 20 && red(c) > 10 && red(c) < 90 && green(c) < 90) ++darkFloor;
    }
    // The limits are low compared with the 76800 pixels of the picture, which leaves room for
    // small differences in rasterising and lighting.
    EXPECT_GT(redPixels, 1000);
    EXPECT_GT(bluePixels, 500);
    EXPECT_GT(lightFloor, 1000);
    EXPECT_GT(darkFloor, 1000);
    // The engine is a local object, so the loader must not keep its address after the test ends.
    SetLoaderEngine(nullptr);
}

}  // namespace
