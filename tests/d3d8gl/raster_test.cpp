// Rasterisation conventions of the GL device against Direct3D 8's: pixel centres on integer
// coordinates, rows counted from the top, cull modes judged on screen, flat shading from the
// first vertex, Clear unaffected by write masks and limited to the viewport.
#include "platform/d3d8/model/failure.h"
#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

// Draws shapes with known edges, depths and colours and checks pixels on both sides of each
// boundary. RasterTest gives every test a target cleared to opaque black, with depth 1 and stencil
// 0, and the tests rely on those starting values. Most then change a few render states, draw, and
// compare with a tolerance of 0, because flat colours leave nothing to round. Several tests draw
// more than once onto the same target, so the order of their draws, clears and state changes is
// part of what they check.
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kBlack = 0xFF000000;

class RasterTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Stencil is cleared as well, since ClearIgnoresWriteMasksAndStaysInsideTheViewport relies
        // on it being 0 outside its viewport.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0),
                  D3D_OK);
    }
};

TEST_F(RasterTest, ScreenQuadCoversThePixelsWhoseCentresItContains) {
    // (0,0)-(4,4) in Direct3D's coordinates: centres 0..3 inside, 4 on the excluded edge.
    DrawScreenQuad(0.0f, 0.0f, 4.0f, 4.0f, kRed);
    const picture::ArgbImage image = ReadTarget();
    // Runs one pixel past the quad in both directions, so a quad shifted or grown by a pixel fails
    // as surely as one that is too small.
    for (UINT y = 0; y <= 4; ++y) {
        for (UINT x = 0; x <= 4; ++x) {
            EXPECT_TRUE(PixelNear(image, x, y, x < 4 && y < 4 ? kRed : kBlack, 0));
        }
    }
}

// One cull mode with one winding, and whether the triangle should appear.
struct CullCase {
    const char* name;
    DWORD cullMode;
    bool clockwiseOnScreen;
    bool drawn;
};

class CullTest : public RasterTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, FacesAreJudgedByTheirWindingOnScreen) {
    const CullCase& c = GetParam();
    device->SetRenderState(D3DRS_CULLMODE, c.cullMode);
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    ScreenVertex triangle[3] = {
        {8, 8, 0.5f, 1, kRed, 0, 0},
        {56, 8, 0.5f, 1, kRed, 0, 0},
        {8, 56, 0.5f, 1, kRed, 0, 0},
    };
    // Exchanging the last two corners reverses the winding while the triangle covers the same
    // pixels, so one sample point serves all cases.
    if (!c.clockwiseOnScreen) std::swap(triangle[1], triangle[2]);
    device->SetVertexShader(kScreenFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
    EXPECT_TRUE(ColourNear(Pixel(16, 16), c.drawn ? kRed : kBlack, 0));
}

// Both windings are tried with each mode. The mode names the winding that is removed: D3DCULL_CCW
// drops counter-clockwise triangles and keeps clockwise ones.
INSTANTIATE_TEST_SUITE_P(CullModes, CullTest,
                         ::testing::Values(CullCase{"NoneCw", D3DCULL_NONE, true, true},
                                           CullCase{"NoneCcw", D3DCULL_NONE, false, true},
                                           CullCase{"CcwKeepsCw", D3DCULL_CCW, true, true},
                                           CullCase{"CcwCullsCcw", D3DCULL_CCW, false, false},
                                           CullCase{"CwCullsCw", D3DCULL_CW, true, false},
                                           CullCase{"CwKeepsCcw", D3DCULL_CW, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterTest, TransformedTriangleFacesFollowTheSameRule) {
    // World-space triangle (x right, y up) that is clockwise when seen from the default camera.
    const NormalVertex triangle[3] = {{-1, 1, 0, 0, 0, -1}, {1, 1, 0, 0, 0, -1}, {-1, -1, 0, 0, 0, -1}};
    D3DMATERIAL8 material{};
    // Emissive colour needs no light, so the triangle is red although none is enabled.
    material.Emissive = {1, 0, 0, 1};
    device->SetMaterial(&material);
    // Moves the triangle to z 3, between the near plane at 1 and the far plane at 10. Its corners
    // then land at about 12.5 and 51.5 on screen.
    const D3DMATRIX view = Translation(0, 0, 3);
    const D3DMATRIX projection = PerspectiveFov(1.0f, 1.0f, 1.0f, 10.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetVertexShader(kNormalFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(NormalVertex)), D3D_OK);
    // Upper left of the screen holds the triangle's right angle.
    EXPECT_TRUE(ColourNear(Pixel(24, 24), kRed, 0));
    // Beyond the slanted edge, which crosses the screen at about x + y = 64.
    EXPECT_TRUE(ColourNear(Pixel(40, 40), kBlack, 0));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Depth keeps the first draw's values. The same triangle would pass LESSEQUAL against them, so
    // black below can only come from culling.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(NormalVertex)), D3D_OK);
    EXPECT_TRUE(ColourNear(Pixel(24, 24), kBlack, 0));
}

TEST_F(RasterTest, FlatShadingTakesTheFirstVertexColour) {
    // Three pure colours, so any share of the second or third vertex shows up in green or blue.
    const ScreenVertex triangle[3] = {
        {0, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
        {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
        {0, 64, 0.5f, 1, 0xFF0000FF, 0, 0},
    };
    device->SetVertexShader(kScreenFvf);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
    EXPECT_TRUE(ColourNear(Pixel(20, 20), 0xFFFF0000, 0));
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    // Covers the flat triangle, as an equal z passes the default LESSEQUAL test.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
    // Pixel centre (20,20) has barycentric weights (24, 20, 20) / 64.
    EXPECT_TRUE(ColourNear(Pixel(20, 20), ToArgb({24.0f / 64, 20.0f / 64, 20.0f / 64, 1}), 2));
}

// Desktop GL outlines the triangles; ES cannot, and refuses the draw with its reason rather than
// drawing something else.
TEST_F(RasterTest, WireframeOutlinesOrIsRefusedWhereTheProfileCannot) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    const ScreenVertex triangle[3] = {
        {8, 8, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {56, 8, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {8, 56, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    device->SetVertexShader(kScreenFvf);
    // The result is kept rather than asserted at once, because the right answer depends on the
    // profile.
    const HRESULT drawn = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
    if (OnEsProfile()) {
        EXPECT_EQ(drawn, D3DERR_INVALIDCALL);
        EXPECT_EQ(d3d8::LastFailure(), d3d8::Failure::FillMode);
        // A refused draw must leave the target as it was.
        EXPECT_TRUE(ColourNear(Pixel(20, 20), 0xFF000000, 0));
        return;
    }
    ASSERT_EQ(drawn, D3D_OK);
    // (20, 8) lies on the top edge and (20, 20) in the interior, which an outline leaves black.
    EXPECT_TRUE(ColourNear(Pixel(20, 8), 0xFFFFFFFF, 0));
    EXPECT_TRUE(ColourNear(Pixel(20, 20), 0xFF000000, 0));
}

TEST_F(RasterTest, ClearIgnoresWriteMasksAndStaysInsideTheViewport) {
    // Fills the target with grey at depth 0.25, nearer than anything drawn later in this test, so
    // the area outside the viewport must stay grey to the end.
    DrawScreenQuad(0, 0, 64, 64, 0xFF202020, 0.25f);
    // Colour, depth and stencil writes are all switched off, which would stop a draw from changing
    // anything but must not hold back Clear.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0);
    // Covers x 16 to 47 and y 8 to 23. The six samples after the clear are two opposite corners
    // and the pixels directly beside them.
    const D3DVIEWPORT8 viewport{16, 8, 32, 16, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF00FF00, 0.75f, 5),
              D3D_OK);
    const picture::ArgbImage image = ReadTarget();
    EXPECT_TRUE(PixelNear(image, 16, 8, 0xFF00FF00, 0));
    EXPECT_TRUE(PixelNear(image, 47, 23, 0xFF00FF00, 0));
    EXPECT_TRUE(PixelNear(image, 15, 8, 0xFF202020, 0));
    EXPECT_TRUE(PixelNear(image, 16, 7, 0xFF202020, 0));
    EXPECT_TRUE(PixelNear(image, 48, 23, 0xFF202020, 0));
    EXPECT_TRUE(PixelNear(image, 47, 24, 0xFF202020, 0));

    // Depth 0.75 and stencil 5 were written inside the viewport only: a quad at z 0.5 that must
    // pass both an EQUAL stencil test and the depth test shows exactly there.
    const D3DVIEWPORT8 full{0, 0, kSize, kSize, 0.0f, 1.0f};
    // Back to the whole target, so that the viewport no longer limits the draws and only stencil
    // and depth decide where they show.
    device->SetViewport(&full);
    // Only colour writes come back. Depth and stencil writes stay off, so the draws below test
    // against exactly what Clear left behind.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILREF, 5);
    // Inside, stencil 5 equals the reference and 0.5 is nearer than 0.75. Outside, stencil is 0
    // and depth 0.25, so both tests fail.
    DrawScreenQuad(0, 0, 64, 64, kRed, 0.5f);
    const picture::ArgbImage after = ReadTarget();
    EXPECT_TRUE(PixelNear(after, 16, 8, kRed, 0));
    EXPECT_TRUE(PixelNear(after, 15, 8, 0xFF202020, 0));
    // Without the stencil test the next quad is decided by depth alone. Had Clear left a depth of
    // 1, its z of 0.8 would pass and show blue.
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    DrawScreenQuad(0, 0, 64, 64, 0xFF0000FF, 0.8f);
    const picture::ArgbImage behind = ReadTarget();
    // z 0.8 is behind the cleared 0.75 inside, in front of the 0.25 quad nowhere.
    EXPECT_TRUE(PixelNear(behind, 20, 10, kRed, 0));
    EXPECT_TRUE(PixelNear(behind, 2, 2, 0xFF202020, 0));
}

TEST_F(RasterTest, ClearRectanglesAreClippedToTheViewport) {
    const D3DVIEWPORT8 viewport{8, 8, 16, 16, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    // Right and bottom edges are exclusive. Cut to the viewport, which spans 8 to 23, the
    // rectangles leave 8 to 11 and 20 to 23 on both axes.
    const D3DRECT rects[2] = {{0, 0, 12, 12}, {20, 20, 64, 64}};
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    const picture::ArgbImage image = ReadTarget();
    EXPECT_TRUE(PixelNear(image, 8, 8, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 11, 11, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 7, 7, kBlack, 0));
    // Inside the viewport but in neither rectangle, so Clear must not fall back to filling the
    // whole viewport.
    EXPECT_TRUE(PixelNear(image, 12, 12, kBlack, 0));
    EXPECT_TRUE(PixelNear(image, 23, 23, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 24, 24, kBlack, 0));
}

TEST_F(RasterTest, ColourWriteMaskKeepsTheMaskedChannels) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF406080, 1.0f, 0);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE);
    // Red and blue become F0, while green keeps the cleared 60.
    DrawScreenQuad(0, 0, 64, 64, 0xFFF0F0F0);
    EXPECT_TRUE(ColourNear(Pixel(10, 10), 0xFFF060F0, 0));
}

TEST_F(RasterTest, DepthFunctionAndWriteEnable) {
    // Sets the depth to 0.5 everywhere, which the next two quads are tested against.
    DrawScreenQuad(0, 0, 64, 64, kRed, 0.5f);
    // LESSEQUAL (default): farther fails, nearer passes.
    DrawScreenQuad(0, 0, 32, 64, 0xFF00FF00, 0.6f);
    DrawScreenQuad(32, 0, 64, 64, 0xFF0000FF, 0.4f);
    picture::ArgbImage image = ReadTarget();
    EXPECT_TRUE(PixelNear(image, 10, 10, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 50, 10, 0xFF0000FF, 0));
    // Without depth writes a nearer quad leaves the depth as it was.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Passes everywhere and turns the screen yellow, but the depth stays 0.5 on the left and 0.4
    // on the right.
    DrawScreenQuad(0, 0, 64, 64, 0xFFFFFF00, 0.1f);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    // 0.45 is greater than 0.4 and passes on the right, but not than 0.5, so the left stays
    // yellow. Had the yellow quad stored its 0.1, both halves would turn cyan.
    DrawScreenQuad(0, 0, 64, 64, 0xFF00FFFF, 0.45f);
    image = ReadTarget();
    EXPECT_TRUE(PixelNear(image, 50, 10, 0xFF00FFFF, 0));
    EXPECT_TRUE(PixelNear(image, 10, 10, 0xFFFFFF00, 0));
}

}  // namespace
}  // namespace gltest
