// Where the GL device samples, against Direct3D 8's rule: a pixel is sampled at its integer
// screen coordinates, a texel under POINT filtering is floor(u * size) and LINEAR weighs the
// texels around u * size - 0.5. Checked where a fraction of a pixel shows: 2D overlays mapped
// texel for pixel and a point-sampled floor in perspective whose rows land on texel edges.
#include <cmath>

#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

// A one-texel black and white checker: any weight other than 0 and 1 shows as grey.
DWORD Checker(UINT x, UINT y, UINT) { return (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u; }

// XYZ | TEX1.
struct TexVertex {
    float x, y, z;
    float u, v;
};
constexpr DWORD kTexFvf = D3DFVF_XYZ | D3DFVF_TEX1;

class SamplingTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    }

    void SetFilter(DWORD filter) {
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    }

    // Every pixel of the 64 x 64 target shows texel (x, y) of the checker exactly.
    void ExpectCheckerTexelForPixel() {
        const picture::ArgbImage image = ReadTarget();
        int wrong = 0;
        for (UINT y = 0; y < kSize; ++y) {
            for (UINT x = 0; x < kSize; ++x) {
                if (!PixelNear(image, x, y, Checker(x, y, 0), 0) && ++wrong <= 4) {
                    ADD_FAILURE() << PixelNear(image, x, y, Checker(x, y, 0), 0).message();
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

class TexelForPixelTest : public SamplingTest, public ::testing::WithParamInterface<DWORD> {};

TEST_P(TexelForPixelTest, ScreenQuadHalfAPixelUpLeftReproducesEveryTexel) {
    device->SetTexture(0, MakeTexture(kSize, kSize, 1, Checker));
    SetFilter(GetParam());
    DrawScreenQuad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, 0xFFFFFFFF);
    ExpectCheckerTexelForPixel();
}

TEST_P(TexelForPixelTest, TransformedQuadOnTheSamePixelsReproducesEveryTexel) {
    device->SetTexture(0, MakeTexture(kSize, kSize, 1, Checker));
    SetFilter(GetParam());
    // Identity transforms: screen x = (1 + x) * 32 and y = (1 - y) * 32, so the corners
    // (-0.5, -0.5) and (63.5, 63.5) of the screen quad are (-1 - 1/64, 1 + 1/64) and
    // (1 - 1/64, -1 + 1/64).
    constexpr float d = 1.0f / 64.0f;
    const TexVertex quad[4] = {
        {-1 - d, 1 + d, 0.5f, 0, 0},
        {1 - d, 1 + d, 0.5f, 1, 0},
        {-1 - d, -1 + d, 0.5f, 0, 1},
        {1 - d, -1 + d, 0.5f, 1, 1},
    };
    device->SetVertexShader(kTexFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex)), D3D_OK);
    ExpectCheckerTexelForPixel();
}

INSTANTIATE_TEST_SUITE_P(Filters, TexelForPixelTest, ::testing::Values(D3DTEXF_POINT, D3DTEXF_LINEAR),
                         [](const auto& info) { return info.param == D3DTEXF_POINT ? "Point" : "Linear"; });

// A 16 x 16 texture whose texel (column, row) has red 16 column and green 16 row.
DWORD Numbered(UINT x, UINT y, UINT) { return 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8; }
constexpr int kFloorTexels = 16;

TEST_F(SamplingTest, PointSampledFloorInPerspectiveTakesTheTexelOfEachSamplePoint) {
    device->SetTexture(0, MakeTexture(kFloorTexels, kFloorTexels, 1, Numbered));
    // A 90-degree perspective (x and y scale exactly 1), camera at the origin looking along +z,
    // floor at y = -1 from behind the near plane to z = 64. Pixel row r sees the floor at depth
    // z = 32 / (r - 32); with v = z / 2 the rows 33, 34, 36, 40 and 48 land on texel edges.
    // The left half of the floor has its texture moved 1/256 texel forward, the right half
    // 1/256 texel back, so those rows sample just past an edge on the left and just before it
    // on the right: a sample point off by a fraction of a pixel takes the neighbouring texel.
    const D3DMATRIX projection = Perspective90(0.5f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    constexpr float kNudge = 1.0f / 256.0f / kFloorTexels;
    constexpr float z0 = 0.25f, z1 = 64.0f, halfWidth = 64.0f;
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? -halfWidth : 0.0f, x1 = side == 0 ? 0.0f : halfWidth;
        const float nudge = side == 0 ? kNudge : -kNudge;
        auto vertex = [&](float x, float z) { return TexVertex{x, -1.0f, z, x * 0.5f, z * 0.5f + nudge}; };
        const TexVertex quad[4] = {vertex(x0, z1), vertex(x1, z1), vertex(x0, z0), vertex(x1, z0)};
        device->SetVertexShader(kTexFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex)), D3D_OK);
    }

    const picture::ArgbImage image = ReadTarget();
    int checked = 0, wrong = 0;
    for (UINT row = 33; row < kSize; ++row) {
        for (UINT column = 0; column < kSize; ++column) {
            // The floor point seen at the pixel's sample point (column, row), in double.
            const double z = 32.0 / (row - 32.0);
            const double x = (column / 32.0 - 1.0) * z;
            if (x == 0.0) continue;  // on the seam between the halves
            const double u = x * 0.5 * kFloorTexels;
            const double v = (z * 0.5 + (x < 0 ? kNudge : -kNudge)) * kFloorTexels;
            // Within 1/1000 texel of an edge the float arithmetic of any implementation decides.
            auto nearEdge = [](double t) { return std::abs(t - std::round(t)) < 1e-3; };
            if (nearEdge(u) || nearEdge(v)) continue;
            auto texel = [](double t) { return static_cast<UINT>(((static_cast<long>(std::floor(t)) % kFloorTexels) + kFloorTexels) % kFloorTexels); };
            ++checked;
            const ::testing::AssertionResult result = PixelNear(image, column, row, Numbered(texel(u), texel(v), 0), 0);
            if (!result && ++wrong <= 4) ADD_FAILURE() << result.message();
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
    EXPECT_GT(checked, 1400);
}

}  // namespace
}  // namespace gltest
