// Point sprites of the GL device: size from the point-scale formula at a known distance,
// clamping to POINTSIZE_MIN / MAX, per-vertex sizes, and the sprite's texture orientation.
#include <cmath>
#include <cstring>

#include "platform/d3d8/model/failure.h"
#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

// Draws single points and measures them by counting coloured pixels in one row. SetUp clears to
// black and selects a texture without any black in it, so that RunWidth can tell the point from
// the background. ScaleByDistance sets up distance scaling, and the tests then change single
// states before they draw. Point sizes and scale factors are floats but render states are DWORDs,
// so the values pass through FloatBits, which keeps the bit pattern where a cast would convert the
// number.
DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Top-left red, top-right green, bottom-left blue, bottom-right white.
DWORD Quadrants(UINT x, UINT y, UINT) {
    // Indexed row first. x and y must be 0 or 1, so this fills a 2 x 2 texture with one level
    // only.
    static const DWORD kColours[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    return kColours[y][x];
}

class PointTest : public DeviceTest {
protected:
    void SetUp() override {
        // The base SetUp creates the device that all the following lines use.
        DeviceTest::SetUp();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // The vertices have neither normal nor colour, and lighting them would depend on the
        // material.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetTexture(0, MakeTexture(2, 2, 1, Quadrants));
        // The first argument is the texture by default, so the pixel is the bare texel, not
        // multiplied by the vertex colour.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    }

    // Width in pixels of the non-black run through row `y`.
    UINT RunWidth(UINT y) {
        // Alpha is masked out, so the opaque black background counts as empty. The coloured pixels
        // are counted wherever they are in the row, so only one point may be on the target: tests
        // that draw twice clear in between.
        const picture::ArgbImage image = ReadTarget();
        UINT count = 0;
        for (UINT x = 0; x < image.width; ++x) {
            if ((image.pixels[y * image.width + x] & 0x00FFFFFF) != 0) ++count;
        }
        return count;
    }

    void DrawPointAt(float x, float y, float z) {
        // The texture coordinate is there to match the vertex format; with sprites enabled the
        // device generates coordinates across the point instead.
        const float point[5] = {x, y, z, 0.5f, 0.5f};
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof(point)), D3D_OK);
    }

    // The program's set-up: size = POINTSIZE world units seen from distance d -> Vh * size / d.
    void ScaleByDistance(float size) {
        // The full formula is Vh * size * sqrt(1 / (A + B * d + C * d * d)). With A = B = 0 and C
        // = 1 it becomes Vh * size / d.
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
        device->SetRenderState(D3DRS_POINTSIZE, FloatBits(size));
        device->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
        device->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
        device->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
        // The field of view does not enter the size formula. The projection is there to bring
        // points at distances such as 4 or 9 between the near and far planes.
        const D3DMATRIX projection = PerspectiveFov(1.0f, 1.0f, 0.5f, 100.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
};

TEST_F(PointTest, ScaledSizeIsViewportHeightTimesSizeOverDistance) {
    ScaleByDistance(1.0f);
    // Distance 4 from the camera: 64 * 1 / 4 = 16 pixels.
    DrawPointAt(0.0f, 0.0f, 4.0f);
    EXPECT_EQ(RunWidth(32), 16u);
}

TEST_F(PointTest, ScaledSizeUsesTheViewportHeight) {
    ScaleByDistance(1.0f);
    // Only the height is halved, so a size taken from the width would still be 16 pixels.
    const D3DVIEWPORT8 viewport{0, 0, 64, 32, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    DrawPointAt(0.0f, 0.0f, 4.0f);
    // 32 * 1 / 4 = 8 pixels, centred on row 16.
    EXPECT_EQ(RunWidth(16), 8u);
}

TEST_F(PointTest, ScaleWithConstantTermOnly) {
    // A = 1, B = C = 0: Vh * size * sqrt(1 / 1) whatever the distance.
    ScaleByDistance(0.375f);
    // These override what ScaleByDistance has just set, so they must follow it. 64 * 0.375 = 24
    // pixels, where the distance term would have left fewer than 3 at distance 9.
    device->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(1.0f));
    device->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(0.0f));
    DrawPointAt(0.0f, 0.0f, 9.0f);
    EXPECT_EQ(RunWidth(32), 24u);
}

TEST_F(PointTest, SizeIsClampedToPointSizeMaxAndMin) {
    ScaleByDistance(1.0f);
    // The unclamped size is 16, as in the first test.
    device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatBits(10.0f));
    DrawPointAt(0.0f, 0.0f, 4.0f);
    EXPECT_EQ(RunWidth(32), 10u);
    // Removes the first point, which would otherwise be counted along with the second.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // At distance 8 the size is 64 / 8 = 8 and is raised to 20. The maximum goes up too, because
    // the 10 set above would be below this minimum.
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(20.0f));
    device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatBits(64.0f));
    DrawPointAt(0.0f, 0.0f, 8.0f);
    EXPECT_EQ(RunWidth(32), 20u);
}

// A minimum the context cannot draw cannot be honoured by clamping: the draw is refused.
TEST_F(PointTest, MinimumBeyondTheLargestPointIsRefused) {
    D3DCAPS8 caps;
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    // The limit is read from the device, so the test does not depend on what the driver supports.
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(caps.MaxPointSize * 2.0f));
    const float point[5] = {0.0f, 0.0f, 0.5f, 0.5f, 0.5f};
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof(point)), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d8::LastFailure(), d3d8::Failure::PointSizeRange);
    // A minimum equal to the largest size is still accepted, which shows that the refusal came
    // from the value and not from the rest of the state.
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(caps.MaxPointSize));
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof(point)), D3D_OK);
}

TEST_F(PointTest, UnscaledSizeIsInPixelsAndPerVertexSizeWins) {
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    // POINTSCALEENABLE is off by default, so 6 is a size in pixels.
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(6.0f));
    DrawPointAt(0.0f, 0.0f, 0.5f);
    EXPECT_EQ(RunWidth(32), 6u);
    // Depth is left alone: the second point has the same z and passes the default LESSEQUAL test.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The size comes right after the position, the order in which D3DFVF_PSIZE expects it. Its 12
    // must win over the 6 still in the render state.
    const float point[6] = {0.0f, 0.0f, 0.5f, 12.0f, 0.5f, 0.5f};
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof(point));
    EXPECT_EQ(RunWidth(32), 12u);
}

TEST_F(PointTest, SpriteTextureRunsRightAndDown) {
    ScaleByDistance(2.0f);
    DrawPointAt(0.0f, 0.0f, 4.0f);
    // A 32-pixel sprite from 16 to 47 on both axes.
    const picture::ArgbImage image = ReadTarget();
    // Each texel covers 16 x 16 pixels, and the four samples are well inside their own texel. With
    // the default point filtering the colours must match exactly.
    EXPECT_TRUE(PixelNear(image, 20, 20, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(image, 43, 20, 0xFF00FF00, 0));
    EXPECT_TRUE(PixelNear(image, 20, 43, 0xFF0000FF, 0));
    EXPECT_TRUE(PixelNear(image, 43, 43, 0xFFFFFFFF, 0));
}

TEST_F(PointTest, WithoutSpritesThePointTakesItsVertexCoordinate) {
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(8.0f));
    // (0.75, 0.25) is the centre of the green texel, and the whole point takes that one
    // coordinate.
    const float point[5] = {0.0f, 0.0f, 0.5f, 0.75f, 0.25f};
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof(point));
    const picture::ArgbImage image = ReadTarget();
    // The 8-pixel point spans 28 to 35, so the two samples lie in opposite quarters. Coordinates
    // generated as for a sprite would show red here and white at (34, 34).
    EXPECT_TRUE(PixelNear(image, 29, 29, 0xFF00FF00, 0));
    EXPECT_TRUE(PixelNear(image, 34, 34, 0xFF00FF00, 0));
}

}  // namespace
}  // namespace gltest
