// A small harness for render tests of the GL device: an offscreen 64 x 64 device with a D24S8
// depth buffer, vertex records for the formats the tests draw, and read-back of pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/model/devicebackend.h"

namespace gltest {

constexpr UINT kSize = 64;

// XYZRHW | DIFFUSE | TEX1: screen-space vertices, never lit.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// XYZ | NORMAL | DIFFUSE | SPECULAR | TEX1.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse, specular;
    float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// XYZ | NORMAL: lit from the material only.
struct NormalVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kNormalFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// A colour with float channels 0..1 (r, g, b, a), for expectations computed by formula.
struct Rgba {
    float r, g, b, a;
};

Rgba ToRgba(DWORD argb);
DWORD ToArgb(const Rgba& c);
D3DMATRIX Identity();
D3DMATRIX Translation(float x, float y, float z);
// Left-handed perspective (Direct3D's D3DXMatrixPerspectiveFovLH).
D3DMATRIX PerspectiveFov(float fovY, float aspect, float zNear, float zFar);
// The same for 90 degrees and a square view, with x and y scaled by exactly 1 (no tangent's rounding).
D3DMATRIX Perspective90(float zNear, float zFar);

// Windowed presentation with a D24S8 depth buffer, one back buffer, DISCARD.
D3DPRESENT_PARAMETERS TestPresentParameters(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, HWND window = nullptr);

// A frame cleared to `colour` and presented; the result of Present.
HRESULT PresentColour(IDirect3DDevice8* device, D3DCOLOR colour);

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the device (called by SetUp with the defaults below).
    void MakeDevice(D3DFORMAT backBufferFormat, D3DMULTISAMPLE_TYPE multiSample);

    // Pixels of the current render target.
    picture::ArgbImage ReadTarget();
    DWORD Pixel(UINT x, UINT y);
    // A whole-screen quad of screen-space vertices in one colour, with texture coordinates 0..1.
    void DrawScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.5f);
    // A texture filled by fill(x, y, level) in A8R8G8B8 (managed pool).
    IDirect3DTexture8* MakeTexture(UINT width, UINT height, UINT levels,
                                   DWORD (*fill)(UINT x, UINT y, UINT level));
    IDirect3DTexture8* MakeSolidTexture(D3DCOLOR colour);

    IDirect3DDevice8* device = nullptr;
    std::vector<IDirect3DTexture8*> textures;
};

// Whether this run's devices are on OpenGL ES (OSTREL_GL=es3, as ctest sets for the _es3 tests).
bool OnEsProfile();

// Expects pixel (x, y) of `image` to be `expected` within `tolerance` 8-bit steps per channel.
::testing::AssertionResult PixelNear(const picture::ArgbImage& image, UINT x, UINT y, DWORD expected,
                                     int tolerance = 2);
::testing::AssertionResult ColourNear(DWORD actual, DWORD expected, int tolerance = 2);

}  // namespace gltest
