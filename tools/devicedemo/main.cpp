// ostrel-devicedemo: draws a textured, lit, rotating torus through the Direct3D 8 stand-in and
// writes the last presented frame to a PNG file. With a display it opens a window and presents
// into it; without one it renders offscreen.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d8/model/caps.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3dx/d3dx8.h"
#include "platform/picture/pngwrite.h"
#include "platform/win32/perfcounter.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsystem.h"
#include "tools/cli/commandline.h"

namespace {

// The window, the back buffer and the projection's aspect ratio all take their size from these
// two, so they cannot drift apart.
constexpr UINT kWidth = 640, kHeight = 480;

// The fields follow the order that kFvf declares (position, normal, one texture coordinate pair),
// and sizeof(Vertex) is the stride given to the draw call. Change this struct and kFvf together.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Direct3D transforms row vectors, so in a product a * b the transform a is applied first. r must
// start zeroed because the loop accumulates into it.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// With row vectors a positive angle turns +y towards +z: at a quarter turn (0, 1, 0) becomes (0,
// 0, 1).
D3DMATRIX RotationX(float a) {
    D3DMATRIX m = Identity();
    m.m[1][1] = std::cos(a), m.m[1][2] = std::sin(a), m.m[2][1] = -std::sin(a), m.m[2][2] = std::cos(a);
    return m;
}

D3DMATRIX RotationY(float a) {
    D3DMATRIX m = Identity();
    m.m[0][0] = std::cos(a), m.m[0][2] = -std::sin(a), m.m[2][0] = std::sin(a), m.m[2][2] = std::cos(a);
    return m;
}

// A torus around the y axis: 48 segments around, 24 around the tube.
void BuildTorus(std::vector<Vertex>* vertices, std::vector<WORD>* indices) {
    const int around = 48, tube = 24;
    const float major = 1.0f, minor = 0.4f, pi = 3.14159265f;
    // Both loops run to the inclusive end, so the seam points are stored twice: the last ring has
    // the positions of the first but u = 4 instead of 0. That gives 49 * 25 = 1225 vertices, well
    // within WORD indices.
    for (int i = 0; i <= around; ++i) {
        const float a = 2 * pi * static_cast<float>(i) / around;
        for (int j = 0; j <= tube; ++j) {
            const float b = 2 * pi * static_cast<float>(j) / tube;
            const float nx = std::cos(a) * std::cos(b), ny = std::sin(b), nz = std::sin(a) * std::cos(b);
            // u runs to 4, which repeats the texture four times around the ring and relies on the
            // sampler's default wrap addressing.
            vertices->push_back({std::cos(a) * major + nx * minor, ny * minor, std::sin(a) * major + nz * minor, nx,
                                 ny, nz, 4.0f * static_cast<float>(i) / around, static_cast<float>(j) / tube});
        }
    }
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j) {
            // q is the same tube position one ring further on, a ring being tube + 1 = 25
            // vertices. The triangles p, p+1, q and q, p+1, q+1 are clockwise seen from outside,
            // which Direct3D's default culling keeps.
            const auto p = static_cast<WORD>(i * (tube + 1) + j), q = static_cast<WORD>(p + tube + 1);
            indices->insert(indices->end(), {p, static_cast<WORD>(p + 1), q, q, static_cast<WORD>(p + 1),
                                             static_cast<WORD>(q + 1)});
        }
    }
}

// A checker of orange and white with a blue stripe, with box-filtered mip levels.
IDirect3DTexture8* MakeTexture(IDirect3DDevice8* device) {
    IDirect3DTexture8* texture = nullptr;
    // Zero levels asks for the full mip chain, 128 down to 1. Only level 0 is painted here; the
    // filter call below derives the others from it, so it has to come after the unlock.
    if (FAILED(device->CreateTexture(128, 128, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture))) return nullptr;
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 128; ++y) {
        // Pitch is in bytes and may exceed 128 * 4, so the row offset is added before the cast to
        // DWORD.
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < 128; ++x) {
            const bool check = ((x / 16) ^ (y / 16)) & 1;
            // The stripe wins over the checker on rows 24 to 31 and again on 88 to 95, since y / 8
            // is then 3 or 11.
            row[x] = (y / 8) % 8 == 3 ? 0xFF2050E0 : (check ? 0xFFF08020 : 0xFFF8F0E0);
        }
    }
    texture->UnlockRect(0);
    D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
    return texture;
}

// Sets everything that stays fixed for the run; the frame loop changes only the world matrix.
void SetScene(IDirect3DDevice8* device) {
    D3DMATRIX view = Identity();
    // Pushes the world 3.5 units along +z, as if the eye stood at z = -3.5. The torus reaches 1.4
    // from its centre, so its depths stay within 2.1 to 4.9.
    view.m[3][2] = 3.5f;
    D3DMATRIX projection{};
    const float yScale = 1.0f / std::tan(0.4f);
    // Evaluated left to right in float; kHeight / kWidth on its own would be an integer division
    // giving 0.
    projection.m[0][0] = yScale * kHeight / kWidth;
    projection.m[1][1] = yScale;
    // Near plane 0.5, far plane 100. View z becomes w through m[2][3], so z = 0.5 maps to depth 0
    // and z = 100 to (10000 - 50) / 99.5 / 100 = 1.
    projection.m[2][2] = 100.0f / 99.5f;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -0.5f * 100.0f / 99.5f;
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DLIGHT8 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.9f, 0.9f, 0.85f, 1};
    sun.Specular = {1, 1, 1, 1};
    sun.Direction = {-0.5f, -0.7f, 0.6f};
    device->SetLight(0, &sun);
    device->LightEnable(0, TRUE);
    D3DLIGHT8 lamp{};
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.2f, 0.4f, 1.0f, 1};
    lamp.Position = {1.5f, -1.0f, -1.0f};
    lamp.Range = 10;
    // Brightness falls as 1 / (0.2 + 0.3 d): 2 at distance 1, 1.25 at distance 2.
    lamp.Attenuation0 = 0.2f;
    lamp.Attenuation1 = 0.3f;
    device->SetLight(1, &lamp);
    device->LightEnable(1, TRUE);
    D3DMATERIAL8 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    material.Specular = {0.6f, 0.6f, 0.6f, 1};
    material.Power = 24;
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF303030);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    // In Direct3D 8 an FVF code passed here selects the fixed-function vertex pipeline, which uses
    // the transforms, lights and material set above.
    device->SetVertexShader(kFvf);
}

}  // namespace

int main(int argc, char** argv) {
    std::string output = "devicedemo.png";
    int frames = 60;
    CLI::App app(
        "Draws a textured, lit, rotating torus through the Direct3D 8 stand-in and writes the last\n"
        "presented frame to a PNG file; in a window when there is a display, else offscreen.",
        "ostrel-devicedemo");
    app.add_option("OUTPUT.png", output, "the picture to write (devicedemo.png)");
    // At least one frame is required, so something has been presented before the picture is read
    // back.
    app.add_option("FRAMES", frames, "frames to draw (60)")->check(CLI::PositiveNumber);
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    const HWND window = OpenToolWindow("device demo", kWidth, kHeight);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (d3d == nullptr) return 1;
    D3DPRESENT_PARAMETERS p = d3d8::WindowedPresentParameters(kWidth, kHeight);
    p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    p.hDeviceWindow = window;
    IDirect3DDevice8* device = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p,
                                 &device))) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    std::vector<Vertex> vertices;
    std::vector<WORD> indices;
    BuildTorus(&vertices, &indices);
    IDirect3DTexture8* texture = MakeTexture(device);
    SetScene(device);
    device->SetTexture(0, texture);
    for (int frame = 0; frame < frames; ++frame) {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
        // The pose depends on the frame number, not on a clock: 60 frames end at t = 2.95 however
        // fast they are drawn.
        const float t = static_cast<float>(frame) * 0.05f;
        // Spins the torus about its own axis first, then tilts it; swapping the factors would
        // change the motion.
        const D3DMATRIX world = Multiply(RotationY(t), RotationX(0.9f + t * 0.6f));
        device->SetTransform(D3DTS_WORLD, &world);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF182030, 1.0f, 0);
        device->BeginScene();
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                       static_cast<UINT>(indices.size() / 3), indices.data(), D3DFMT_INDEX16,
                                       vertices.data(), sizeof(Vertex));
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (window != nullptr) Sleep(10);
    }
    picture::ArgbImage image;
    // Reading back the presented frame is not part of IDirect3DDevice8, so it goes through the
    // model device, and must happen before the device is released.
    d3d8::AsModel(device)->ReadPresented(&image);
    const bool written = picture::WritePngRgb(output, image);
    device->SetTexture(0, nullptr);
    texture->Release();
    device->Release();
    d3d->Release();
    if (window != nullptr) DestroyWindow(window);
    return written ? 0 : 1;
}
