// Texture stage blending of the GL device: each op and argument modifier against Direct3D's
// definitions, the cascade rules (DISABLE ends it, an unbound texture ends it or reads zero),
// the temporary register, and specular added after the last stage.
#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/d3d8/pixelformat.h"
#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {
namespace {

// XYZRHW | DIFFUSE | SPECULAR | TEX1.
struct StageVertex {
    // The members follow the order Direct3D fixes for flexible vertex data: position with rhw,
    // diffuse, specular, then texture coordinates. Reordering them would make the device read one
    // colour as the other without any error.
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};
// These flags must describe StageVertex exactly: 16 bytes of position, 4 of diffuse, 4 of specular
// and 8 of coordinates make the 32 bytes passed as the stride. XYZRHW means the position is
// already in pixels, so no transform or lighting touches the colours.
constexpr DWORD kStageFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// The inputs every case sees: diffuse, specular, texture (stage 0 and 1) and texture factor.
constexpr D3DCOLOR kDiffuse = 0x80CC9966;
// The five inputs have five different alphas (0x80, 0xE6, 0xBF, 0x40, 0x4D), so an op that takes
// its alpha from the wrong source gives a visibly different result.
constexpr D3DCOLOR kSpecular = 0xE61A334D;
// Blue is full, which makes the saturating ops clamp: Add gives 1.0 + 0.4 in blue and must stop at
// 1.
constexpr D3DCOLOR kTexture = 0xBF8040FF;
// Bound to stage 1 in each parameterised case, but only SecondStageAddsItsTexture reads it.
constexpr D3DCOLOR kTexture1 = 0x40204080;
// Reaches the device as D3DRS_TEXTUREFACTOR in SetUp and is what D3DTA_TFACTOR reads.
constexpr D3DCOLOR kFactor = 0x4D336699;

// The same constants as Rgba floats. The member initialisers make a plain Inputs{} match what Draw
// and the bound textures feed the device.
struct Inputs {
    Rgba d = ToRgba(kDiffuse), s = ToRgba(kSpecular), t = ToRgba(kTexture), t1 = ToRgba(kTexture1),
         f = ToRgba(kFactor);
};

// One SetTextureStageState call. The type is held as a DWORD and cast back to the enum when the
// test applies it.
struct StageSetting {
    DWORD stage, type, value;
};

// The settings are changes on top of the device defaults, so a state that a case leaves out keeps
// its default and the expected function has to account for it. The name becomes part of the test
// name, so it must be unique and hold only letters and digits.
struct StageCase {
    const char* name;
    std::vector<StageSetting> settings;
    std::function<Rgba(const Inputs&)> expected;
    bool specularEnable = false;
};

// Clamps at the end of an op, as the stage result is limited to 0..1. Intermediate terms are left
// unclamped in the formulas.
float Sat(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Works on alpha too, so callers whose alpha comes from elsewhere replace it through WithAlpha.
// The op is a plain function pointer, so only lambdas without captures can be passed.
Rgba Map(const Rgba& a, const Rgba& b, float (*op)(float, float)) {
    return {op(a.r, b.r), op(a.g, b.g), op(a.b, b.b), op(a.a, b.a)};
}
// Takes the colour by value, so the shared input is left unchanged.
Rgba WithAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}
// The weight belongs to the first argument: t = 1 gives a1 and t = 0 gives a2. In
// BlendDiffuseAlpha red is 0.502 * 0.502 + 0.2 * 0.498, about 0.35.
Rgba Lerp(const Rgba& a1, const Rgba& a2, float t) {
    return {a1.r * t + a2.r * (1 - t), a1.g * t + a2.g * (1 - t), a1.b * t + a2.b * (1 - t), a1.a * t + a2.a * (1 - t)};
}

// Colour op and its arguments on stage 0, alpha op SELECTARG1 of `alphaArg`.
std::vector<StageSetting> ColorOp(DWORD op, DWORD arg1, DWORD arg2, DWORD alphaArg = D3DTA_DIFFUSE) {
    // Alpha is set explicitly because the default alpha argument is the texture. With diffuse
    // chosen instead, the expected functions of these cases use i.d.a, while cases with their own
    // settings and no alpha state use i.t.a.
    return {{0, D3DTSS_COLOROP, op},
            {0, D3DTSS_COLORARG1, arg1},
            {0, D3DTSS_COLORARG2, arg2},
            {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
            {0, D3DTSS_ALPHAARG1, alphaArg}};
}

// Runs when the suite is instantiated, before any device exists, so it may only build data.
std::vector<StageCase> Cases() {
    using S = StageSetting;
    // The defaults these cases build on: stage 0 modulates TEXTURE with CURRENT and selects
    // texture alpha, and later stages are disabled. CURRENT in stage 0 is the diffuse colour.
    std::vector<StageCase> cases = {
        // Defaults: colour texture x diffuse, alpha from the texture alone.
        {"DefaultStageZero", {}, [](const Inputs& i) { return WithAlpha(Map(i.t, i.d, [](float a, float b) { return a * b; }), i.t.a); }},
        // Ops on colour (alpha: diffuse alpha).
        {"SelectArg1", ColorOp(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE), [](const Inputs& i) { return WithAlpha(i.t, i.d.a); }},
        {"SelectArg2", ColorOp(D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_SPECULAR), [](const Inputs& i) { return WithAlpha(i.s, i.d.a); }},
        {"Modulate2x", ColorOp(D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE),
         [](const Inputs& i) { return WithAlpha(Map(i.t, i.d, [](float a, float b) { return Sat(2 * a * b); }), i.d.a); }},
        {"Modulate4x", ColorOp(D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE),
         [](const Inputs& i) { return WithAlpha(Map(i.t, i.d, [](float a, float b) { return Sat(4 * a * b); }), i.d.a); }},
        {"Add", ColorOp(D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE),
         [](const Inputs& i) { return WithAlpha(Map(i.t, i.d, [](float a, float b) { return Sat(a + b); }), i.d.a); }},
        {"AddSigned", ColorOp(D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_SPECULAR),
         [](const Inputs& i) { return WithAlpha(Map(i.t, i.s, [](float a, float b) { return Sat(a + b - 0.5f); }), i.d.a); }},
        {"AddSigned2x", ColorOp(D3DTOP_ADDSIGNED2X, D3DTA_TEXTURE, D3DTA_SPECULAR),
         [](const Inputs& i) { return WithAlpha(Map(i.t, i.s, [](float a, float b) { return Sat(2 * (a + b - 0.5f)); }), i.d.a); }},
        {"Subtract", ColorOp(D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE),
         [](const Inputs& i) { return WithAlpha(Map(i.d, i.t, [](float a, float b) { return Sat(a - b); }), i.d.a); }},
        {"AddSmooth", ColorOp(D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE),
         [](const Inputs& i) { return WithAlpha(Map(i.t, i.d, [](float a, float b) { return Sat(a + b * (1 - a)); }), i.d.a); }},
        {"BlendDiffuseAlpha", ColorOp(D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR),
         [](const Inputs& i) { return WithAlpha(Lerp(i.t, i.f, i.d.a), i.d.a); }},
        {"BlendTextureAlpha", ColorOp(D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTA_DIFFUSE),
         [](const Inputs& i) { return WithAlpha(Lerp(i.f, i.d, i.t.a), i.d.a); }},
        {"BlendFactorAlpha", ColorOp(D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE),
         [](const Inputs& i) { return WithAlpha(Lerp(i.t, i.d, i.f.a), i.d.a); }},
        {"BlendCurrentAlpha", ColorOp(D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR),
         [](const Inputs& i) { return WithAlpha(Lerp(i.t, i.f, i.d.a), i.d.a); }},
        {"BlendTextureAlphaPremultiplied", ColorOp(D3DTOP_BLENDTEXTUREALPHAPM, D3DTA_DIFFUSE, D3DTA_TFACTOR),
         [](const Inputs& i) {
             // The first argument is added unscaled, since it counts as already multiplied by its
             // alpha; only the second is weighted by 1 - texture alpha. Red is 0.8 + 0.2 * 0.251,
             // about 0.85. The 0 in the alpha slot is replaced by WithAlpha.
             return WithAlpha({Sat(i.d.r + i.f.r * (1 - i.t.a)), Sat(i.d.g + i.f.g * (1 - i.t.a)),
                               Sat(i.d.b + i.f.b * (1 - i.t.a)), 0}, i.d.a);
         }},
        {"ModulateAlphaAddColor", ColorOp(D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_TEXTURE, D3DTA_DIFFUSE),
         [](const Inputs& i) {
             // The alpha here is that of the first argument, which is the texture in this case.
             // Green is 0.251 + 0.749 * 0.6, about 0.70, and blue exceeds 1 and clamps.
             return WithAlpha({Sat(i.t.r + i.t.a * i.d.r), Sat(i.t.g + i.t.a * i.d.g), Sat(i.t.b + i.t.a * i.d.b), 0},
                              i.d.a);
         }},
        {"DotProduct3",
         ColorOp(D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE),
         [](const Inputs& i) {
             // Each channel is shifted from 0..1 to -0.5..0.5 before multiplying, and the factor 4
             // restores the scale. Here the products sum to about 0.001 - 0.025 - 0.05 = -0.074,
             // so the result clamps to 0.
             const float dot =
                 Sat(4 * ((i.t.r - 0.5f) * (i.d.r - 0.5f) + (i.t.g - 0.5f) * (i.d.g - 0.5f) + (i.t.b - 0.5f) * (i.d.b - 0.5f)));
             // The dot product goes to alpha as well, overriding the alpha op that ColorOp set, so
             // this case does not use WithAlpha.
             return Rgba{dot, dot, dot, dot};
         }},
        {"MultiplyAdd",
         {S{0, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD}, S{0, D3DTSS_COLORARG0, D3DTA_SPECULAR},
          S{0, D3DTSS_COLORARG1, D3DTA_TEXTURE}, S{0, D3DTSS_COLORARG2, D3DTA_TFACTOR}},
         [](const Inputs& i) {
             // Argument 0 is the addend and the other two are multiplied: red is 0.102 + 0.502 *
             // 0.2, about 0.20. No alpha state is set, so the default texture alpha remains.
             return WithAlpha({Sat(i.s.r + i.t.r * i.f.r), Sat(i.s.g + i.t.g * i.f.g), Sat(i.s.b + i.t.b * i.f.b), 0},
                              i.t.a);
         }},
        {"Lerp",
         {S{0, D3DTSS_COLOROP, D3DTOP_LERP}, S{0, D3DTSS_COLORARG0, D3DTA_DIFFUSE},
          S{0, D3DTSS_COLORARG1, D3DTA_TEXTURE}, S{0, D3DTSS_COLORARG2, D3DTA_TFACTOR}},
         [](const Inputs& i) {
             // Argument 0 is a separate weight for each channel, so the Lerp helper with its
             // single weight does not fit. Red is 0.8 * 0.502 + 0.2 * 0.2, about 0.44. The weights
             // sum to 1, so no clamp is needed.
             return WithAlpha({i.d.r * i.t.r + (1 - i.d.r) * i.f.r, i.d.g * i.t.g + (1 - i.d.g) * i.f.g,
                               i.d.b * i.t.b + (1 - i.d.b) * i.f.b, 0}, i.t.a);
         }},
        // Argument modifiers: complement first, then alpha replication.
        {"Complement", ColorOp(D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE),
         [](const Inputs& i) { return Rgba{1 - i.t.r, 1 - i.t.g, 1 - i.t.b, i.d.a}; }},
        {"AlphaReplicate", ColorOp(D3DTOP_SELECTARG1, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE),
         [](const Inputs& i) { return Rgba{i.f.a, i.f.a, i.f.a, i.d.a}; }},
        {"ComplementThenAlphaReplicate",
         ColorOp(D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE),
         [](const Inputs& i) { return Rgba{1 - i.t.a, 1 - i.t.a, 1 - i.t.a, i.d.a}; }},
        // Alpha ops, as the program uses them: texture factor alpha, texture x factor.
        {"AlphaFromTextureFactor",
         {S{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, S{0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
          S{0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, S{0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR}},
         [](const Inputs& i) { return WithAlpha(i.d, i.f.a); }},
        {"AlphaTextureTimesFactor",
         {S{0, D3DTSS_COLOROP, D3DTOP_MODULATE}, S{0, D3DTSS_COLORARG1, D3DTA_CURRENT},
          S{0, D3DTSS_COLORARG2, D3DTA_TEXTURE}, S{0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
          S{0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, S{0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR}},
         [](const Inputs& i) { return WithAlpha(Map(i.d, i.t, [](float a, float b) { return a * b; }), i.t.a * i.f.a); }},
        {"AlphaOpDisabledKeepsCurrentAlpha",
         {S{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, S{0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
          S{0, D3DTSS_ALPHAOP, D3DTOP_DISABLE}},
         [](const Inputs& i) { return WithAlpha(i.t, i.d.a); }},
        // Two stages: a base texture plus an added second texture (the reflection pass).
        {"SecondStageAddsItsTexture",
         {S{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, S{1, D3DTSS_COLOROP, D3DTOP_ADD},
          S{1, D3DTSS_COLORARG1, D3DTA_CURRENT}, S{1, D3DTSS_COLORARG2, D3DTA_TEXTURE},
          S{1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, S{1, D3DTSS_ALPHAARG1, D3DTA_CURRENT}},
         [](const Inputs& i) { return WithAlpha(Map(i.t, i.t1, [](float a, float b) { return Sat(a + b); }), i.t.a); }},
        {"DisabledStageEndsTheCascade",
         {S{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, S{1, D3DTSS_COLOROP, D3DTOP_DISABLE},
          S{2, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, S{2, D3DTSS_COLORARG1, D3DTA_TFACTOR}},
         [](const Inputs& i) { return i.t; }},
        {"ResultIntoTemp",
         {S{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, S{0, D3DTSS_COLORARG1, D3DTA_TFACTOR},
          S{0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, S{0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR},
          S{0, D3DTSS_RESULTARG, D3DTA_TEMP}, S{1, D3DTSS_COLOROP, D3DTOP_MODULATE},
          S{1, D3DTSS_COLORARG1, D3DTA_CURRENT}, S{1, D3DTSS_COLORARG2, D3DTA_TEMP},
          S{1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, S{1, D3DTSS_ALPHAARG1, D3DTA_CURRENT}},
         [](const Inputs& i) { return WithAlpha(Map(i.d, i.f, [](float a, float b) { return a * b; }), i.d.a); }},
    };
    // The one case that turns specular on. The others draw the same specular vertex colour with
    // the state off, so it must reach them only through D3DTA_SPECULAR.
    cases.push_back({"SpecularAddedAfterTheStages",
                     ColorOp(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE),
                     [](const Inputs& i) {
                         // The product is formed first and specular added to it: red is 0.502 *
                         // 0.8 + 0.102, about 0.50. Specular alpha is not added, so alpha stays
                         // that of the diffuse colour.
                         return WithAlpha(Map(Map(i.t, i.d, [](float a, float b) { return a * b; }), i.s,
                                              [](float a, float b) { return Sat(a + b); }),
                                          i.d.a);
                     },
                     true});
    return cases;
}

// Serves both TEST_P and TEST_F. The TEST_F tests have no parameter and must not call GetParam.
class StageTest : public DeviceTest, public ::testing::WithParamInterface<StageCase> {
protected:
    // Makes its own device instead of calling the base SetUp, because the target needs an alpha
    // channel for the tests to compare alpha.
    void SetUp() override {
        MakeDevice(D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE);
        // Clears to all zero, so a draw that leaves the pixel untouched does not pass for one of
        // the input colours.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    }

    // Draws with whatever stage state and textures are set at the time, so they must be set first.
    // All four corners carry the same colours, so interpolation cannot change them. A failed
    // ASSERT_EQ leaves only this helper, not the calling test.
    void Draw() {
        const StageVertex quad[4] = {
            {0, 0, 0.5f, 1, kDiffuse, kSpecular, 0, 0},
            {64, 0, 0.5f, 1, kDiffuse, kSpecular, 1, 0},
            {0, 64, 0.5f, 1, kDiffuse, kSpecular, 0, 1},
            {64, 64, 0.5f, 1, kDiffuse, kSpecular, 1, 1},
        };
        // Direct3D 8 takes a vertex format code here when no shader is used.
        device->SetVertexShader(kStageFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(StageVertex)), D3D_OK);
    }
};

TEST_P(StageTest, MatchesTheOpDefinition) {
    const StageCase& c = GetParam();
    device->SetTexture(0, MakeSolidTexture(kTexture));
    device->SetTexture(1, MakeSolidTexture(kTexture1));
    // Applied in list order, on a device fresh from SetUp, so no case sees the states of another.
    for (const StageSetting& s : c.settings) {
        device->SetTextureStageState(s.stage, static_cast<D3DTEXTURESTAGESTATETYPE>(s.type), s.value);
    }
    device->SetRenderState(D3DRS_SPECULARENABLE, c.specularEnable);
    Draw();
    // One pixel is enough, since the quad covers the whole target with constant inputs.
    EXPECT_TRUE(ColourNear(Pixel(32, 32), ToArgb(c.expected(Inputs{}))));
}

INSTANTIATE_TEST_SUITE_P(Ops, StageTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Missing textures.
TEST_F(StageTest, DefaultStageWithoutTextureOutputsDiffuse) {
    // The default stage 0 reads a texture and none is bound, so the cascade ends before its first
    // stage. CURRENT is still diffuse then, in colour and in alpha.
    Draw();
    EXPECT_TRUE(ColourNear(Pixel(32, 32), kDiffuse, 1));
}

TEST_F(StageTest, UnboundTextureReadOnlyForAlphaReadsZero) {
    // With colour taken from diffuse, the missing texture does not end the cascade. The default
    // alpha argument still reads it and gets 0, so 0x80CC9966 becomes 0x00CC9966.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    Draw();
    EXPECT_TRUE(ColourNear(Pixel(32, 32), kDiffuse & 0x00FFFFFF, 1));
}

TEST_F(StageTest, StageReadingAnUnboundTextureEndsTheCascade) {
    device->SetTexture(0, MakeSolidTexture(kTexture));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 1 keeps its default arguments, TEXTURE and CURRENT, and has no texture, so the cascade
    // stops here with the result of stage 0.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 2 needs no texture, so if it were reached the pixel would show the factor 0x4D336699
    // instead of the stage 0 texture.
    device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    Draw();
    EXPECT_TRUE(ColourNear(Pixel(32, 32), kTexture, 1));
}

TEST_F(StageTest, SpecularOnUnlitVertexWithoutSpecularAddsNothing) {
    // ScreenVertex carries no specular colour, unlike the StageVertex that Draw uses, so the quad
    // is drawn by hand.
    const ScreenVertex quad[4] = {{0, 0, 0.5f, 1, kDiffuse, 0, 0},
                                  {64, 0, 0.5f, 1, kDiffuse, 1, 0},
                                  {0, 64, 0.5f, 1, kDiffuse, 0, 1},
                                  {64, 64, 0.5f, 1, kDiffuse, 1, 1}};
    // With specular enabled, a vertex without that colour must count as adding zero rather than
    // leftover or white data.
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetVertexShader(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    EXPECT_TRUE(ColourNear(Pixel(32, 32), kDiffuse, 1));
}

TEST_F(StageTest, XrgbTextureAlphaReadsOne) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    textures.push_back(texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // The unused top byte is 0 on purpose: a device that took it for alpha would return 0x00336699
    // instead of 0xFF336699.
    for (int i = 0; i < 4; ++i) static_cast<DWORD*>(locked.pBits)[i] = 0x00336699;
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Draw();
    // No tolerance is needed, since 8-bit channels pass through without widening.
    EXPECT_TRUE(ColourNear(Pixel(32, 32), 0xFF336699, 0));
}

// Every texture format samples as its texels read in ARGB (channels widened, a missing alpha 1,
// luminance in red, green and blue): the bytes reach GL reordered and converted differently on
// each GL profile.
struct FormatCase {
    const char* name;
    D3DFORMAT format;
    // Formats of one or two bytes use only the low bytes; the rest stay zero.
    DWORD texel;  // little-endian bytes of one texel
};

class TextureFormatTest : public DeviceTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextureFormatTest, SamplesAsTheTexelsArgbValue) {
    const FormatCase& c = GetParam();
    // The target needs alpha because the comparison covers the alpha each format yields.
    MakeDevice(D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
    textures.push_back(texture);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const UINT bytes = d3d8::BytesPerPixel(c.format);
    for (UINT y = 0; y < 2; ++y) {
        for (UINT x = 0; x < 2; ++x) {
            // Rows are stepped by the locked pitch, which may be larger than two texels. Copying
            // the first bytes of the DWORD gives the low bytes of the texel, which relies on a
            // little-endian machine. All four texels are equal, so filtering cannot alter the
            // sample.
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * bytes, &c.texel, bytes);
        }
    }
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    // The default alpha op already selects the texture, so after this both colour and alpha come
    // from it alone.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    DrawScreenQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    BYTE texel[4];
    // ReadPixelArgb gets the same bytes that were written to the texture, so the expected colour
    // comes from the program's own format reader.
    std::memcpy(texel, &c.texel, 4);
    // Widening 4, 5 or 6 bits by rounding or by repeating the high bits may differ by one.
    EXPECT_TRUE(ColourNear(Pixel(32, 32), d3d8::ReadPixelArgb(c.format, texel), 1));
}

// R5G6B5 0x8A52 holds 17, 18 and 18, which widen to 0xFF8C4994. Pairs of formats tell alpha from
// unused bits: 0x4A52 has its top bit clear, so it reads alpha 0 as A1R5G5B5 but 1 as X1R5G5B5.
// A8L8 0x9C5A has luminance in the low byte and alpha in the high one, giving 0x9C5A5A5A.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormatTest,
    ::testing::Values(FormatCase{"A8R8G8B8", D3DFMT_A8R8G8B8, 0x80336699}, FormatCase{"X8R8G8B8", D3DFMT_X8R8G8B8, 0x00336699},
                      FormatCase{"R5G6B5", D3DFMT_R5G6B5, 0x8A52}, FormatCase{"X1R5G5B5", D3DFMT_X1R5G5B5, 0x4A52},
                      FormatCase{"A1R5G5B5", D3DFMT_A1R5G5B5, 0x4A52}, FormatCase{"A4R4G4B4", D3DFMT_A4R4G4B4, 0x7AC3},
                      FormatCase{"X4R4G4B4", D3DFMT_X4R4G4B4, 0x0AC3}, FormatCase{"A8", D3DFMT_A8, 0x5A},
                      FormatCase{"L8", D3DFMT_L8, 0x5A}, FormatCase{"A8L8", D3DFMT_A8L8, 0x9C5A}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gltest
