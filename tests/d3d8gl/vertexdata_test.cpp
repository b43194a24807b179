// Where draws read their vertices from: vertex buffers and user pointers in turn, layouts with and
// without an attribute the draw before had, and a buffer made after another was released (whose GL
// name may come back). Each draw must read its own vertices with its own layout, whatever the
// draws before it left in the GL vertex state.
#include <cstring>

#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
// A vertex without a diffuse colour is lit white by Direct3D's default.
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// XYZRHW alone: no colour, no texture coordinates.
struct BareVertex {
    float x, y, z, rhw;
};

class VertexDataTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0), D3D_OK);
    }

    // A vertex buffer holding the strip of a quad from x0 to x1 across the whole height.
    IDirect3DVertexBuffer8* MakeQuadBuffer(float x0, float x1, D3DCOLOR colour) {
        const float h = static_cast<float>(kSize);
        const ScreenVertex quad[4] = {{x0, 0, 0.5f, 1, colour, 0, 0},
                                      {x1, 0, 0.5f, 1, colour, 1, 0},
                                      {x0, h, 0.5f, 1, colour, 0, 1},
                                      {x1, h, 0.5f, 1, colour, 1, 1}};
        IDirect3DVertexBuffer8* buffer = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT, &buffer),
                  D3D_OK);
        if (buffer == nullptr) return nullptr;
        BYTE* bytes = nullptr;
        EXPECT_EQ(buffer->Lock(0, sizeof(quad), &bytes, 0), D3D_OK);
        std::memcpy(bytes, quad, sizeof(quad));
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return buffer;
    }

    void DrawBuffer(IDirect3DVertexBuffer8* buffer) {
        ASSERT_EQ(device->SetVertexShader(kScreenFvf), D3D_OK);
        ASSERT_EQ(device->SetStreamSource(0, buffer, sizeof(ScreenVertex)), D3D_OK);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }

    void DrawBareQuad(float x0, float x1) {
        const float h = static_cast<float>(kSize);
        const BareVertex quad[4] = {{x0, 0, 0.5f, 1}, {x1, 0, 0.5f, 1}, {x0, h, 0.5f, 1}, {x1, h, 0.5f, 1}};
        ASSERT_EQ(device->SetVertexShader(D3DFVF_XYZRHW), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(BareVertex)), D3D_OK);
    }
};

TEST_F(VertexDataTest, EachDrawReadsItsOwnVerticesAndLayout) {
    IDirect3DVertexBuffer8* first = MakeQuadBuffer(0, 16, kRed);
    ASSERT_NE(first, nullptr);
    DrawBuffer(first);
    // The released buffer's successor with the same layout: its GL name may be the first's.
    ASSERT_EQ(device->SetStreamSource(0, nullptr, 0), D3D_OK);
    first->Release();
    IDirect3DVertexBuffer8* second = MakeQuadBuffer(16, 32, kBlue);
    ASSERT_NE(second, nullptr);
    DrawBuffer(second);
    ASSERT_EQ(device->SetStreamSource(0, nullptr, 0), D3D_OK);
    second->Release();
    // The same layout from user memory, then a layout without the colour the draws before read.
    DrawScreenQuad(32, 0, 48, static_cast<float>(kSize), kGreen);
    DrawBareQuad(48, 64);

    const picture::ArgbImage image = ReadTarget();
    const struct {
        UINT x;
        D3DCOLOR colour;
    } expected[] = {{8, kRed}, {24, kBlue}, {40, kGreen}, {56, kWhite}};
    for (const auto& e : expected) {
        EXPECT_TRUE(PixelNear(image, e.x, kSize / 2, e.colour)) << "column " << e.x;
    }
}

}  // namespace
}  // namespace gltest
