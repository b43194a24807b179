// Frame-buffer operations of the GL device: every blend factor and blend op against Direct3D's
// definitions (including destination alpha on targets with and without alpha), the alpha test,
// and stencil counting as the shadow volumes use it (INCR / DECR passes, then an EQUAL pass).
#include <algorithm>

#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

// Draws solid quads on the GL device and compares the pixels read back with results worked out on
// the CPU from Direct3D's rules. For blending, one BlendCase drives both sides: the test turns it
// into render states, while ExpectedBlend puts the same values through Factor and the blend op.
// The stencil tests cannot read the stencil buffer directly, so they first write counts and then
// draw coloured quads that pass only where the count matches. Render states last from one draw to
// the next within a test, so their order matters.
constexpr D3DCOLOR kSource = 0x66CC8040;       // alpha 0.4
// Red and green are larger in the source, blue and alpha in the destination, so MIN and MAX have
// to choose separately for each channel.
constexpr D3DCOLOR kDestination = 0xB3336699;  // alpha 0.7

// Gives the multiplier for each channel separately, with s and d in the range 0 to 1. The colour
// factors use the alpha value for the alpha channel.
Rgba Factor(DWORD blend, const Rgba& s, const Rgba& d) {
    switch (blend) {
    case D3DBLEND_ZERO: return {0, 0, 0, 0};
    case D3DBLEND_ONE: return {1, 1, 1, 1};
    case D3DBLEND_SRCCOLOR: return s;
    case D3DBLEND_INVSRCCOLOR: return {1 - s.r, 1 - s.g, 1 - s.b, 1 - s.a};
    case D3DBLEND_SRCALPHA: return {s.a, s.a, s.a, s.a};
    case D3DBLEND_INVSRCALPHA: return {1 - s.a, 1 - s.a, 1 - s.a, 1 - s.a};
    case D3DBLEND_DESTALPHA: return {d.a, d.a, d.a, d.a};
    case D3DBLEND_INVDESTALPHA: return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
    case D3DBLEND_DESTCOLOR: return d;
    case D3DBLEND_INVDESTCOLOR: return {1 - d.r, 1 - d.g, 1 - d.b, 1 - d.a};
    case D3DBLEND_SRCALPHASAT: {
        // With the two test colours this is min(0.4, 1 - 0.7) = 0.3 for the colour channels, while
        // alpha keeps a factor of 1.
        const float f = std::min(s.a, 1 - d.a);
        return {f, f, f, 1};
    }
    // The BOTH* source factors do not get this far, because ExpectedBlend replaces them first.
    default: return {0, 0, 0, 0};
    }
}

// One row of the parameter table. The target format defaults to one that stores alpha, so only a
// row about missing alpha has to name another.
struct BlendCase {
    const char* name;
    DWORD source, destination, op;
    D3DFORMAT target = D3DFMT_A8R8G8B8;
};

// Works in floats without clamping, so a subtraction may go below 0 here; ToArgb clamps when the
// result is packed. For SourceAlpha, red is 0.8 * 0.4 + 0.2 * 0.6 = 0.44, which packs to 112.
Rgba ExpectedBlend(const BlendCase& c) {
    const Rgba s = ToRgba(kSource);
    Rgba d = ToRgba(kDestination);
    // A target without alpha reads destination alpha as 1.
    if (c.target == D3DFMT_X8R8G8B8) d.a = 1.0f;
    DWORD sourceBlend = c.source, destBlend = c.destination;
    // The BOTH* factors set both sides from the source alpha.
    if (c.source == D3DBLEND_BOTHSRCALPHA) sourceBlend = D3DBLEND_SRCALPHA, destBlend = D3DBLEND_INVSRCALPHA;
    // Tests the case's own source, not sourceBlend, so the replacement just above cannot trigger
    // this one. Whatever destination factor the row gave is dropped.
    if (c.source == D3DBLEND_BOTHINVSRCALPHA) sourceBlend = D3DBLEND_INVSRCALPHA, destBlend = D3DBLEND_SRCALPHA;
    const Rgba fs = Factor(sourceBlend, s, d), fd = Factor(destBlend, s, d);
    auto combine = [&](float sv, float fsv, float dv, float fdv) {
        switch (c.op) {
        case D3DBLENDOP_SUBTRACT: return sv * fsv - dv * fdv;
        case D3DBLENDOP_REVSUBTRACT: return dv * fdv - sv * fsv;
        // MIN and MAX ignore the factors. Their rows use ZERO for both, so a device that
        // multiplied first would produce black.
        case D3DBLENDOP_MIN: return std::min(sv, dv);
        case D3DBLENDOP_MAX: return std::max(sv, dv);
        default: return sv * fsv + dv * fdv;
        }
    };
    Rgba out{combine(s.r, fs.r, d.r, fd.r), combine(s.g, fs.g, d.g, fd.g), combine(s.b, fs.b, d.b, fd.b),
             combine(s.a, fs.a, d.a, fd.a)};
    // Such a target stores no alpha, and reading it back gives 1 whatever the equation produced.
    if (c.target == D3DFMT_X8R8G8B8) out.a = 1.0f;
    return out;
}

class BlendTest : public DeviceTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, MatchesTheBlendEquation) {
    const BlendCase& c = GetParam();
    // SetUp has already made a device without target alpha; this replaces it with one in the row's
    // format, so it must come before any state is set.
    MakeDevice(c.target, D3DMULTISAMPLE_NONE);
    // The clear supplies the destination colour, so it has to precede the blended quad.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kDestination, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, c.source);
    device->SetRenderState(D3DRS_DESTBLEND, c.destination);
    device->SetRenderState(D3DRS_BLENDOP, c.op);
    DrawScreenQuad(0, 0, 64, 64, kSource);
    EXPECT_TRUE(ColourNear(Pixel(20, 20), ToArgb(ExpectedBlend(c))));
}

// The closing lambda names each instance after its row. GoogleTest needs these names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Factors, BlendTest,
    ::testing::Values(
        BlendCase{"Additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD},
        BlendCase{"SourceAlpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        BlendCase{"MultiplyByDestination", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        BlendCase{"SourceColour", D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_ADD},
        BlendCase{"InverseDestinationColour", D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD},
        BlendCase{"DestinationAlpha", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD},
        BlendCase{"DestinationAlphaWithoutAlphaChannel", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD,
                  D3DFMT_X8R8G8B8},
        BlendCase{"SourceAlphaSaturate", D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, D3DBLENDOP_ADD},
        BlendCase{"BothSourceAlphaOverridesDestination", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
        BlendCase{"BothInverseSourceAlpha", D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        BlendCase{"Subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT},
        BlendCase{"ReverseSubtract", D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLENDOP_REVSUBTRACT},
        BlendCase{"Min", D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MIN},
        BlendCase{"Max", D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, BlendingOffWritesTheSourceUnchanged) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kDestination, 1.0f, 0);
    // With blending on, ZERO and ONE would leave the destination as it was, so seeing the source
    // proves that the factors were ignored.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawScreenQuad(0, 0, 64, 64, kSource);
    // The default target has no alpha channel, so alpha reads back as 0xFF. Nothing is computed,
    // so the match must be exact.
    EXPECT_TRUE(ColourNear(Pixel(20, 20), kSource | 0xFF000000, 0));
}

TEST_F(DeviceTest, AlphaTestComparesEightBitAlphaWithTheReference) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // The two quads below have alpha 0x80 and 0x81, one step either side of the GREATER boundary.
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    DrawScreenQuad(0, 0, 32, 64, 0x80FF0000);  // equal: fails GREATER
    DrawScreenQuad(32, 0, 64, 64, 0x81FF0000);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_EQUAL);
    // Alpha equals the reference, so this passes EQUAL and turns the leftmost 16 columns green.
    DrawScreenQuad(0, 0, 16, 64, 0x8000FF00);
    const picture::ArgbImage image = ReadTarget();
    EXPECT_TRUE(PixelNear(image, 8, 8, 0xFF00FF00, 0));
    // Column 24 was covered only by the red quad that failed GREATER, so it keeps the clear
    // colour.
    EXPECT_TRUE(PixelNear(image, 24, 8, 0xFF000000, 0));
    EXPECT_TRUE(PixelNear(image, 40, 8, 0xFFFF0000, 0));
}

class StencilTest : public DeviceTest {
protected:
    // The base SetUp creates the device and must run first. Every stencil test then starts with
    // black, depth 1 and stencil 0.
    void SetUp() override {
        DeviceTest::SetUp();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    }

    // Sets only the pass op; the fail and depth-fail ops and both masks keep their values, so a
    // test that needs others sets them itself.
    void SetStencil(DWORD func, DWORD pass, DWORD ref = 0) {
        device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        device->SetRenderState(D3DRS_STENCILFUNC, func);
        device->SetRenderState(D3DRS_STENCILPASS, pass);
        device->SetRenderState(D3DRS_STENCILREF, ref);
    }
};

TEST_F(StencilTest, ShadowVolumeCountingThenEqualPass) {
    // Volumes: front faces increment, back faces decrement, nothing reaches the colour buffer.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Masks all channels, so the white quads change only the stencil. It must be set back to 0xF
    // before the visible passes.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    SetStencil(D3DCMP_ALWAYS, D3DSTENCILOP_INCR);
    DrawScreenQuad(0, 0, 48, 64, 0xFFFFFFFF);
    DrawScreenQuad(16, 0, 64, 64, 0xFFFFFFFF);
    SetStencil(D3DCMP_ALWAYS, D3DSTENCILOP_DECR);
    DrawScreenQuad(0, 0, 32, 64, 0xFFFFFFFF);
    // Stencil now: x < 16 -> 0, 16..31 -> 1, 32..47 -> 2, 48.. -> 1.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    SetStencil(D3DCMP_EQUAL, D3DSTENCILOP_KEEP, 0);
    DrawScreenQuad(0, 0, 64, 64, 0xFFFF0000);
    SetStencil(D3DCMP_EQUAL, D3DSTENCILOP_KEEP, 2);
    DrawScreenQuad(0, 0, 64, 64, 0xFF00FF00);
    const picture::ArgbImage image = ReadTarget();
    // Red appears where the count is 0 and green where it is 2. Columns 24 and 56 hold 1, match
    // neither reference and stay black.
    EXPECT_TRUE(PixelNear(image, 8, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(image, 24, 8, 0xFF000000, 0));
    EXPECT_TRUE(PixelNear(image, 40, 8, 0xFF00FF00, 0));
    EXPECT_TRUE(PixelNear(image, 56, 8, 0xFF000000, 0));
}

TEST_F(StencilTest, IncrWrapsWhereIncrSatClamps) {
    // Starts at the largest 8-bit value, so one increment separates the two ops: INCR goes to 0 on
    // the left half, INCRSAT stays at 255 on the right.
    device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 255);
    SetStencil(D3DCMP_ALWAYS, D3DSTENCILOP_INCR);
    DrawScreenQuad(0, 0, 32, 64, 0xFF000000);
    SetStencil(D3DCMP_ALWAYS, D3DSTENCILOP_INCRSAT);
    DrawScreenQuad(32, 0, 64, 64, 0xFF000000);
    SetStencil(D3DCMP_EQUAL, D3DSTENCILOP_KEEP, 0);
    DrawScreenQuad(0, 0, 64, 64, 0xFFFF0000);
    SetStencil(D3DCMP_EQUAL, D3DSTENCILOP_KEEP, 255);
    DrawScreenQuad(0, 0, 64, 64, 0xFF0000FF);
    const picture::ArgbImage image = ReadTarget();
    EXPECT_TRUE(PixelNear(image, 8, 8, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(image, 40, 8, 0xFF0000FF, 0));
}

TEST_F(StencilTest, DepthFailAndFailOpsAndMasks) {
    // Lays down depth 0.2 everywhere, for the quad at 0.5 to fail against.
    DrawScreenQuad(0, 0, 64, 64, 0xFF000000, 0.2f);
    // Behind the first quad: the depth test fails, ZFAIL replaces with the reference.
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_STENCILREF, 0xF3);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0x0F);
    // Touches only the left half, so the right half keeps stencil 0 as the comparison.
    DrawScreenQuad(0, 0, 32, 64, 0xFF000000, 0.5f);
    // Only the low four bits were written: 0x03. Read through a mask of 0x0F against 0xA3.
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFF);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILMASK, 0x0F);
    // The mask applies to both sides of the comparison: 0xA3 & 0x0F is 3, equal to the stored 3 on
    // the left but not to the 0 on the right.
    SetStencil(D3DCMP_EQUAL, D3DSTENCILOP_KEEP, 0xA3);
    // Takes depth out of the decision, so the stencil alone decides which half turns green.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    DrawScreenQuad(0, 0, 64, 64, 0xFF00FF00);
    const picture::ArgbImage image = ReadTarget();
    EXPECT_TRUE(PixelNear(image, 8, 8, 0xFF00FF00, 0));
    EXPECT_TRUE(PixelNear(image, 40, 8, 0xFF000000, 0));
}

}  // namespace
}  // namespace gltest
