// Texture coordinates and sampling of the GL device: texture matrices with Direct3D's padding
// of 2-D coordinates (translation in _31/_32), COUNT1 and projection, the sphere map made from
// camera-space normals, mip level selection with MIPFILTER over box-filtered levels, addressing.
#include <bit>

#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

// XYZ | NORMAL | TEX1, drawn unlit.
struct TexVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kTexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Four columns: red, green, blue, white.
DWORD Columns(UINT x, UINT, UINT) {
    static const DWORD kColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    return kColours[x];
}

// A distinct colour per texel of a 4 x 4 texture.
DWORD Grid(UINT x, UINT y, UINT) { return 0xFF000000u | (x * 80u) << 16 | (y * 80u) << 8; }

class TexCoordTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    }

    // The whole screen (identity transforms), u and v from 0 to 1 left to right, top to bottom.
    void DrawFullScreen(float nx = 0, float ny = 0, float nz = -1) {
        const TexVertex quad[4] = {
            {-1, 1, 0.5f, nx, ny, nz, 0, 0},
            {1, 1, 0.5f, nx, ny, nz, 1, 0},
            {-1, -1, 0.5f, nx, ny, nz, 0, 1},
            {1, -1, 0.5f, nx, ny, nz, 1, 1},
        };
        device->SetVertexShader(kTexFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex)), D3D_OK);
    }

    void SetTextureMatrix(const D3DMATRIX& m, DWORD flags) {
        device->SetTransform(D3DTS_TEXTURE0, &m);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, flags);
    }
};

struct MatrixCase {
    const char* name;
    int row, column;  // the element set to `value` in an identity matrix
    float value;
    DWORD flags;
    D3DCOLOR atLeftEdge;  // colour at u = 0.133 (pixel 8)
};

class TextureMatrixTest : public TexCoordTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(TextureMatrixTest, TransformsTwoDimensionalCoordinates) {
    const MatrixCase& c = GetParam();
    device->SetTexture(0, MakeTexture(4, 1, 1, Columns));
    D3DMATRIX m = Identity();
    m.m[c.row][c.column] = c.value;
    SetTextureMatrix(m, c.flags);
    DrawFullScreen();
    EXPECT_TRUE(ColourNear(Pixel(8, 8), c.atLeftEdge, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureMatrixTest,
    ::testing::Values(
        // (u, v) becomes (u, v, 1, 0): a 2-D translation sits in the third row.
        MatrixCase{"Count2TranslatesByThirdRow", 2, 0, 0.25f, D3DTTFF_COUNT2, 0xFF00FF00},
        MatrixCase{"Count2IgnoresFourthRow", 3, 0, 0.25f, D3DTTFF_COUNT2, 0xFFFF0000},
        MatrixCase{"Count1LeavesCoordinatesAlone", 2, 0, 0.25f, D3DTTFF_COUNT1, 0xFFFF0000},
        MatrixCase{"DisableLeavesCoordinatesAlone", 2, 0, 0.25f, D3DTTFF_DISABLE, 0xFFFF0000},
        MatrixCase{"Count2Scales", 0, 0, 3.0f, D3DTTFF_COUNT2, 0xFF00FF00},
        // Projected: (u, v, 1) with the third output 0.25 -> u * 4.
        MatrixCase{"Count3ProjectedDividesByThird", 2, 2, 0.25f, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED, 0xFF0000FF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TexCoordTest, SphereMapFromCameraSpaceNormals) {
    device->SetTexture(0, MakeTexture(4, 4, 1, Grid));
    // u = 0.5 + 0.5 nx, v = 0.5 - 0.5 ny, as the program's reflection stage sets it up.
    D3DMATRIX sphere{};
    sphere.m[0][0] = 0.5f;
    sphere.m[1][1] = -0.5f;
    sphere.m[2][2] = 1.0f;
    sphere.m[3][0] = 0.5f;
    sphere.m[3][1] = 0.5f;
    sphere.m[3][3] = 1.0f;
    SetTextureMatrix(sphere, D3DTTFF_COUNT2);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    // Normal (0.6, -0.8, 0): u = 0.8, v = 0.9 -> texel (3, 3).
    DrawFullScreen(0.6f, -0.8f, 0.0f);
    EXPECT_TRUE(ColourNear(Pixel(20, 20), Grid(3, 3, 0), 0));
    // A view turning x into y: camera-space normal (0.8, 0.6, 0) -> u = 0.9, v = 0.2 -> texel (3, 0).
    D3DMATRIX view{};
    view.m[0][1] = 1.0f;
    view.m[1][0] = -1.0f;
    view.m[2][2] = 1.0f;
    view.m[3][3] = 1.0f;
    device->SetTransform(D3DTS_VIEW, &view);
    DrawFullScreen(0.6f, -0.8f, 0.0f);
    EXPECT_TRUE(ColourNear(Pixel(20, 20), Grid(3, 0, 0), 0));
}

TEST_F(TexCoordTest, CameraSpacePositionAsCoordinates) {
    device->SetTexture(0, MakeTexture(4, 4, 1, Grid));
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    DrawFullScreen();
    // Untransformed: (x, y) of the camera-space position; pixel (49, 17) is at (0.53125, 0.46875),
    // sampled at its integer coordinates as Direct3D does.
    EXPECT_TRUE(ColourNear(Pixel(49, 17), Grid(2, 1, 0), 0));
    EXPECT_TRUE(ColourNear(Pixel(8, 56), Grid(0, 0, 0), 0));
}

TEST_F(TexCoordTest, SecondCoordinateSetByTexCoordIndex) {
    struct TwoSetVertex {
        float x, y, z;
        float u0, v0, u1, v1;
    };
    const TwoSetVertex quad[4] = {{-1, 1, 0.5f, 0, 0, 0.75f, 0},
                                  {1, 1, 0.5f, 0, 0, 0.75f, 0},
                                  {-1, -1, 0.5f, 0, 0, 0.75f, 0},
                                  {1, -1, 0.5f, 0, 0, 0.75f, 0}};
    device->SetTexture(0, MakeTexture(4, 1, 1, Columns));
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX2);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TwoSetVertex));
    EXPECT_TRUE(ColourNear(Pixel(30, 30), 0xFFFFFFFF, 0));
}

struct AddressCase {
    const char* name;
    DWORD address;
    // u = 1.531 at screen x = 49 (pixels sample at their integer coordinates), inside a texel:
    // at x = 48, u = 1.5 falls on a texel edge, where the mirrored texel depends on rounding.
    D3DCOLOR atThreeQuarters;
};

class AddressTest : public TexCoordTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTest, CoordinatesBeyondOne) {
    device->SetTexture(0, MakeTexture(4, 1, 1, Columns));
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, GetParam().address);
    D3DMATRIX twice = Identity();
    twice.m[0][0] = 2.0f;
    SetTextureMatrix(twice, D3DTTFF_COUNT2);
    DrawFullScreen();
    EXPECT_TRUE(ColourNear(Pixel(49, 8), GetParam().atThreeQuarters, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, AddressTest,
                         ::testing::Values(AddressCase{"Wrap", D3DTADDRESS_WRAP, 0xFF0000FF},
                                           AddressCase{"Mirror", D3DTADDRESS_MIRROR, 0xFF00FF00},
                                           AddressCase{"Clamp", D3DTADDRESS_CLAMP, 0xFFFFFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level 0: an 8 x 8 checkerboard of red and blue texels; every further level the 2 x 2 box
// average of the one above (so level 1 onwards is purple); level 3 alone is green, to see it chosen.
DWORD Checker(UINT x, UINT y, UINT level) {
    if (level == 3) return 0xFF00FF00;
    if (level > 0) return 0xFF800080;  // (255 + 0 + 255 + 0) / 4 rounded up, per channel
    return ((x + y) & 1) ? 0xFFFF0000 : 0xFF0000FF;
}

struct MipCase {
    const char* name;
    DWORD mipFilter;
    float size;  // pixels the 8 x 8 texture is drawn over
    D3DCOLOR expected;
    float lodBias = 0.0f;  // MIPMAPLODBIAS
};

class MipTest : public DeviceTest, public ::testing::WithParamInterface<MipCase> {};

TEST_P(MipTest, MipFilterChoosesTheLevel) {
    const MipCase& c = GetParam();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetTexture(0, MakeTexture(8, 8, 4, Checker));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, c.mipFilter);
    device->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, std::bit_cast<DWORD>(c.lodBias));
    DrawScreenQuad(-0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColourNear(Pixel(0, 0), c.expected, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MipTest,
    ::testing::Values(
        // Direct3D's default MIPFILTER NONE samples level 0 only, however small the texture is drawn.
        MipCase{"NoneUsesLevelZero", D3DTEXF_NONE, 4.0f, 0xFF0000FF},
        MipCase{"PointAtHalfSizeUsesLevelOne", D3DTEXF_POINT, 4.0f, 0xFF800080},
        MipCase{"PointAtOneEighthUsesLevelThree", D3DTEXF_POINT, 1.0f, 0xFF00FF00},
        MipCase{"LinearAtFullSizeUsesLevelZero", D3DTEXF_LINEAR, 8.0f, 0xFF0000FF},
        // The bias adds to the level the size asks for.
        MipCase{"PointAtFullSizeWithBiasOneUsesLevelOne", D3DTEXF_POINT, 8.0f, 0xFF800080, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, MagnificationFilterLinearBlendsNeighbours) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetTexture(0, MakeTexture(2, 1, 1, [](UINT x, UINT, UINT) { return x ? 0xFFFFFFFFu : 0xFF000000u; }));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    // 2 texels over 64 pixels: pixel 31 samples u = 31.5 / 64, 0.984 in texels, just short of
    // the centre of texel 1 at 1.5 - 0.5.
    DrawScreenQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColourNear(Pixel(31, 10), 0xFF000000, 0));  // point filtering by default
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    DrawScreenQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    const float t = 31.5f / 64.0f * 2.0f - 0.5f;
    EXPECT_TRUE(ColourNear(Pixel(31, 10), ToArgb({t, t, t, 1}), 2));
}

}  // namespace
}  // namespace gltest
