// Vertex lighting of the GL device: each light type, range, attenuation and the spot cone,
// material against vertex colour sources, specular with both viewer models, against a CPU
// evaluation of Direct3D's formulas (flat shading shows the first vertex's lit colour exactly).
#include <cmath>

#include "tests/d3d8gl/lightingreference.h"

namespace gltest {
namespace {

// Builds lighting inputs, draws them on the device and compares one pixel with a CPU result.
// Cases() starts each input from Base() and changes what that case is about; Apply turns the input
// into lights, material and render states, DrawTriangle sends it as vertices, and
// ReferenceLitColour computes the expected colour from the same struct. Apply must come before
// DrawTriangle, because the draw uses the state set at that moment. HandWorkedLightingValues then
// holds the reference against numbers worked out by hand, and the LightingDefaultsTest cases check
// what the device does with states, lights or vertex fields that were left out.
D3DCOLOR Pack(const Rgba& c) { return ToArgb(c); }

// Range and the attenuation factors stay zero, since a directional light has no position to
// measure a distance from. The direction is the way the light travels, so {0, 0, 1} shines
// straight onto a normal of {0, 0, -1}.
D3DLIGHT8 Directional(Vec3 direction, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular = {},
                      D3DCOLORVALUE ambient = {}) {
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {direction.x, direction.y, direction.z};
    light.Diffuse = diffuse;
    light.Specular = specular;
    light.Ambient = ambient;
    return light;
}

// The attenuation factors must not add up to zero at the vertex's distance, because the light is
// divided by att0 + att1 * d + att2 * d * d. Specular stays black.
D3DLIGHT8 Point(Vec3 position, float range, float att0, float att1, float att2, D3DCOLORVALUE diffuse,
                D3DCOLORVALUE ambient = {}) {
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Position = {position.x, position.y, position.z};
    light.Range = range;
    light.Attenuation0 = att0;
    light.Attenuation1 = att1;
    light.Attenuation2 = att2;
    light.Diffuse = diffuse;
    light.Ambient = ambient;
    return light;
}

// Range 100 and a constant attenuation of 1 leave the cone as the only thing that dims the light
// with position. Theta and phi are the full angles of the inner and outer cone in radians, so phi
// 1.0 reaches 0.5 to each side of the axis.
D3DLIGHT8 Spot(Vec3 position, Vec3 direction, float theta, float phi, float falloff, D3DCOLORVALUE diffuse) {
    D3DLIGHT8 light = Point(position, 100.0f, 1.0f, 0.0f, 0.0f, diffuse);
    light.Type = D3DLIGHT_SPOT;
    light.Direction = {direction.x, direction.y, direction.z};
    light.Theta = theta;
    light.Phi = phi;
    light.Falloff = falloff;
    return light;
}

// The first vertex of the test triangle: top left of the screen under identity transforms.
constexpr Vec3 kVertex{-1.0f, 1.0f, 0.5f};

// The vertex colours differ from each other and from the white material, and the alphas differ too
// (0.8 in the vertex, 0.5 in the material), so a colour taken from the wrong source shows in the
// result. colorVertex is off here, so a case that wants vertex colours must turn it on.
LightingInput Base() {
    LightingInput in;
    in.position = kVertex;
    in.normal = {0, 0, -1};
    in.diffuse = {0.2f, 0.4f, 0.6f, 0.8f};
    in.specular = {0.9f, 0.5f, 0.1f, 1.0f};
    in.material.Diffuse = {1, 1, 1, 0.5f};
    in.colorVertex = false;
    return in;
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct LightingCase {
    const char* name;
    LightingInput input;
};

// HandWorkedLightingValues picks cases by index, so a new case belongs after the first four unless
// those indices are changed with it.
std::vector<LightingCase> Cases() {
    std::vector<LightingCase> cases;
    // Light types.
    {
        LightingInput in = Base();
        in.lights = {Directional({0, -0.8660254f, 0.5f}, {0.8f, 0.6f, 0.4f, 1})};
        cases.push_back({"DirectionalAtSixtyDegrees", in});
    }
    {
        LightingInput in = Base();
        in.ambient = {0.2f, 0.2f, 0.2f, 0};
        in.material.Ambient = {1, 0.5f, 1, 1};
        in.material.Emissive = {0.1f, 0, 0, 0};
        // The light travels away from the viewer, so N.L is -1 and its diffuse adds nothing, yet
        // its ambient still counts. Red is 0.1 + 1 * (0.2 + 0.1) = 0.4, green 0.5 * (0.2 + 0.2) =
        // 0.2, blue 0.2 + 0.3 = 0.5.
        in.lights = {Directional({0, 0, -1}, {1, 1, 1, 1}, {}, {0.1f, 0.2f, 0.3f, 1})};
        cases.push_back({"AmbientAndEmissiveWithLightFacingAway", in});
    }
    {
        LightingInput in = Base();
        in.lights = {Point({-1, 1, -1.5f}, 10, 0.5f, 0.25f, 0.125f, {1, 0.8f, 0.6f, 1})};
        cases.push_back({"PointAttenuated", in});
    }
    {
        LightingInput in = Base();
        in.ambient = {0.1f, 0.1f, 0.1f, 0};
        in.material.Ambient = {1, 1, 1, 1};
        in.material.Emissive = {0, 0, 0.2f, 0};
        // The light is 2 away with a range of 1.5. It has an ambient of 0.5 as well, so the case
        // also fails if only the diffuse part is cut off at the range.
        in.lights = {Point({-1, 1, -1.5f}, 1.5f, 1, 0, 0, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1})};
        cases.push_back({"PointBeyondRangeAddsNothing", in});
    }
    {
        LightingInput in = Base();
        // The vertex lies on the spot's axis, so the cone factor is 1 and the result is the
        // light's own 0.9.
        in.lights = {Spot({-1, 1, -1.5f}, {0, 0, 1}, 0.5f, 1.0f, 1.0f, {0.9f, 0.9f, 0.9f, 1})};
        cases.push_back({"SpotInsideInnerCone", in});
    }
    {
        LightingInput in = Base();
        // The light stands 0.7 to the side and 2 in front, so the cosine to the axis is 2 / 2.119
        // = 0.944. Between cos(0.5) = 0.878 and cos(0.2) = 0.980 that gives a cone factor of about
        // 0.647, and times N.L = 0.944 a grey of about 0.61.
        in.lights = {Spot({-1.7f, 1, -1.5f}, {0, 0, 1}, 0.4f, 1.0f, 1.0f, {1, 1, 1, 1})};
        cases.push_back({"SpotBetweenConesLinear", in});
    }
    {
        LightingInput in = Base();
        // The same geometry with the cone factor squared: 0.647 becomes about 0.418, and the grey
        // about 0.39.
        in.lights = {Spot({-1.7f, 1, -1.5f}, {0, 0, 1}, 0.4f, 1.0f, 2.0f, {1, 1, 1, 1})};
        cases.push_back({"SpotBetweenConesFalloffTwo", in});
    }
    {
        LightingInput in = Base();
        // The outer cone now ends at cos(0.3) = 0.955, and the vertex at 0.944 falls just outside
        // it, so the light adds nothing.
        in.lights = {Spot({-1.7f, 1, -1.5f}, {0, 0, 1}, 0.4f, 0.6f, 1.0f, {1, 1, 1, 1})};
        cases.push_back({"SpotOutsideOuterCone", in});
    }
    // Colour sources.
    {
        LightingInput in = Base();
        in.colorVertex = true;
        // White light at N.L = 1 returns the vertex diffuse unchanged, with alpha 0.8 rather than
        // the material's 0.5.
        in.lights = {Directional({0, 0, 1}, {1, 1, 1, 1})};
        cases.push_back({"DiffuseFromVertexWithColorVertex", in});
    }
    {
        LightingInput in = Base();
        in.colorVertex = true;
        in.ambientSource = D3DMCS_COLOR1;
        in.diffuseSource = D3DMCS_MATERIAL;
        in.emissiveSource = D3DMCS_COLOR2;
        in.ambient = {0.5f, 0.5f, 0.5f, 0};
        // Red is 0.9 + 0.2 * 0.5 + 0.25 = 1.25, clamped to 1; green is 0.5 + 0.2 + 0.25 = 0.95 and
        // blue 0.1 + 0.3 + 0.25 = 0.65. Alpha is 0.5, because the diffuse source is the material.
        in.lights = {Directional({0, 0, 1}, {0.25f, 0.25f, 0.25f, 1})};
        cases.push_back({"AmbientAndEmissiveFromVertexColours", in});
    }
    // Specular.
    {
        LightingInput in = Base();
        in.specularEnable = true;
        in.material.Specular = {1, 1, 1, 1};
        in.material.Power = 10;
        in.material.Diffuse = {0.2f, 0.2f, 0.2f, 1};
        // The normal is of unit length and tilted off the view axis, so that the two viewer models
        // give clearly different highlights: N.H is about 0.977 for the local viewer and 0.674 for
        // the one at infinity, which to the power 10 are about 0.79 and 0.02.
        in.normal = {0.3f, -0.3f, -0.9055385f};
        in.lights = {Directional({0.5f, -0.5f, 0.7071068f}, {1, 1, 1, 1}, {0.8f, 0.6f, 0.4f, 1})};
        cases.push_back({"SpecularLocalViewer", in});
        // push_back stored a copy, so changing `in` further leaves the case above as it was.
        in.localViewer = false;
        cases.push_back({"SpecularViewerAtInfinity", in});
        // Anything positive to the power 0 is 1, so the light's specular arrives in full wherever
        // N.L and N.H are positive.
        in.material.Power = 0;
        cases.push_back({"SpecularPowerZero", in});
    }
    {
        LightingInput in = Base();
        in.specularEnable = true;
        in.colorVertex = true;
        in.material.Specular = {1, 1, 1, 1};
        in.material.Power = 4;
        // With a black diffuse only the highlight shows. N.H squared is 2/3, so power 4 gives 4/9
        // and the vertex specular comes out as about (0.4, 0.22, 0.04).
        in.lights = {Directional({0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1})};
        cases.push_back({"SpecularFromVertexColour2", in});
    }
    // Sums and normals.
    {
        LightingInput in = Base();
        // Both lights meet the normal head on. Red sums to 1.3 and is clamped to 1, while green
        // 0.5 and blue 0.3 show the plain sum.
        in.lights = {Directional({0, 0, 1}, {0.7f, 0.2f, 0.1f, 1}), Point({-1, 1, -1}, 5, 1, 0, 0, {0.6f, 0.3f, 0.2f, 1})};
        cases.push_back({"TwoLightsSumAndClamp", in});
    }
    {
        LightingInput in = Base();
        // A normal of length 3 makes N.L 1.5, which is clamped to 1 and gives white. With
        // NORMALIZENORMALS the same light gives 0.5.
        in.normal = {0, 0, -3};
        in.lights = {Directional({0, -0.8660254f, 0.5f}, {1, 1, 1, 1})};
        cases.push_back({"UnnormalisedNormal", in});
        in.normalizeNormals = true;
        cases.push_back({"NormalizeNormals", in});
    }
    return cases;
}

class LightingTest : public DeviceTest, public ::testing::WithParamInterface<LightingCase> {
protected:
    // Replaces the base SetUp rather than extending it, because the expected colours include alpha
    // and need a back buffer that stores it. Clearing to 0 makes a pixel the triangle missed
    // differ in alpha from a lit one.
    void SetUp() override {
        MakeDevice(D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }

    // Lights beyond in.lights are not switched off and LIGHTING is left at its default of TRUE, so
    // this expects a device on which nothing else was set. The has... flags are not passed on:
    // DrawTriangle's vertices carry a normal and both colours in any case.
    void Apply(const LightingInput& in) {
        device->SetMaterial(&in.material);
        for (DWORD i = 0; i < in.lights.size(); ++i) {
            device->SetLight(i, &in.lights[i]);
            device->LightEnable(i, TRUE);
        }
        // The state holds 8 bits per channel while the reference computes with the float, a
        // difference that the comparison's tolerance has to absorb. The vertex colours are packed
        // in the same way.
        device->SetRenderState(D3DRS_AMBIENT, Pack(in.ambient));
        device->SetRenderState(D3DRS_COLORVERTEX, in.colorVertex);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, in.diffuseSource);
        device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, in.specularSource);
        device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, in.ambientSource);
        device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, in.emissiveSource);
        device->SetRenderState(D3DRS_LOCALVIEWER, in.localViewer);
        device->SetRenderState(D3DRS_NORMALIZENORMALS, in.normalizeNormals);
        device->SetRenderState(D3DRS_SPECULARENABLE, in.specularEnable);
        // The other two vertices have their own positions and may have another normal, so Gouraud
        // shading would blend differently lit colours into the tested pixel.
        device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    }

    // A triangle whose first vertex carries the input; flat shading paints it in that colour.
    void DrawTriangle(const LightingInput& in) {
        const Vec3& p = in.position;
        const Vec3& n = in.normal;
        const D3DCOLOR d = Pack(in.diffuse), s = Pack(in.specular);
        // Top left, top right, bottom left runs clockwise on screen, which the default cull mode
        // keeps. Swapping the last two would make the triangle vanish.
        const LitVertex triangle[3] = {
            {p.x, p.y, p.z, n.x, n.y, n.z, d, s, 0, 0},
            {1, 1, 0.5f, 0, 0, -1, d, s, 0, 0},
            {-1, -1, 0.5f, 0, 0, -1, d, s, 0, 0},
        };
        device->SetVertexShader(kLitFvf);
        // A failed ASSERT leaves only this function; the calling test goes on to read its pixel.
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(LitVertex)), D3D_OK);
    }
};

TEST_P(LightingTest, MatchesDirect3DFormulas) {
    const LightingInput& in = GetParam().input;
    Apply(in);
    DrawTriangle(in);
    // The triangle covers the half of the screen above the diagonal x + y = 64, so (16, 16) is
    // well inside it.
    EXPECT_TRUE(ColourNear(Pixel(16, 16), ToArgb(ReferenceLitColour(in))));
}

INSTANTIATE_TEST_SUITE_P(Cases, LightingTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Hand-worked values, so that the reference itself is checked.
TEST_F(DeviceTest, HandWorkedLightingValues) {
    MakeDevice(D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE);
    std::vector<LightingCase> cases = Cases();
    // N.L = 0.5 with a white material of alpha 0.5: half the light's colour, alpha 0.5.
    EXPECT_TRUE(ColourNear(ToArgb(ReferenceLitColour(cases[0].input)), ToArgb({0.4f, 0.3f, 0.2f, 0.5f}), 1));
    // Beyond range: global ambient 0.1 times material ambient 1, plus emissive blue 0.2.
    EXPECT_TRUE(ColourNear(ToArgb(ReferenceLitColour(cases[3].input)), ToArgb({0.1f, 0.1f, 0.3f, 0.5f}), 1));
    // Attenuation 1 / (0.5 + 0.25 * 2 + 0.125 * 4) = 2/3 at distance 2.
    EXPECT_TRUE(ColourNear(ToArgb(ReferenceLitColour(cases[2].input)), ToArgb({0.6667f, 0.5333f, 0.4f, 0.5f}), 1));
}

// A suite of its own for tests that run once without a parameter. They share LightingTest's SetUp
// but must not call GetParam().
class LightingDefaultsTest : public LightingTest {};

TEST_F(LightingDefaultsTest, VertexWithoutNormalGetsOnlyAmbientUnderDefaultLighting) {
    // XYZ | DIFFUSE with the default LIGHTING TRUE and a zero material: black, vertex alpha.
    struct ColourVertex {
        float x, y, z;
        D3DCOLOR diffuse;
    };
    const ColourVertex triangle[3] = {{-1, 1, 0.5f, 0x80FFFFFF}, {1, 1, 0.5f, 0x80FFFFFF}, {-1, -1, 0.5f, 0x80FFFFFF}};
    // The light would meet a normal of {0, 0, -1} head on, so any normal made up for these
    // vertices could show as colour instead of black.
    D3DLIGHT8 light = Directional({0, 0, 1}, {1, 1, 1, 1});
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColourVertex));
    EXPECT_TRUE(ColourNear(Pixel(16, 16), 0x80000000));
}

TEST_F(LightingDefaultsTest, UnlitVertexWithoutDiffuseIsWhite) {
    const float triangle[3][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}};
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetVertexShader(D3DFVF_XYZ);
    // The stride is one row of three floats, 12 bytes, which is all that D3DFVF_XYZ describes.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(triangle[0]));
    EXPECT_TRUE(ColourNear(Pixel(16, 16), 0xFFFFFFFF, 0));
}

TEST_F(LightingDefaultsTest, LightEnabledWithoutSetLightIsTheDefaultWhiteDirectionalLight) {
    // The default light points along +z; a normal facing -z gets N.L = 1.
    D3DMATERIAL8 material{};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    // Index 3 is enabled while 0 to 2 were never touched, so the device must also cope with a gap
    // in the light numbers.
    device->LightEnable(3, TRUE);
    // These vertices have no colour, so the diffuse comes from the material although the source
    // state still names COLOR1.
    const NormalVertex triangle[3] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}};
    device->SetVertexShader(kNormalFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(NormalVertex));
    EXPECT_TRUE(ColourNear(Pixel(16, 16), ToArgb({0.5f, 0.25f, 1.0f, 1.0f})));
}

TEST_F(LightingDefaultsTest, LightsMoveWithTheViewMatrix) {
    // A point light at world (0, 0, -1) seen through a view that moves the world by +2 in z:
    // camera-space light (0, 0, 1), vertex at camera (-1, 1, 2.5): distance and direction follow.
    D3DMATERIAL8 material{};
    material.Diffuse = {1, 1, 1, 1};
    device->SetMaterial(&material);
    // Only the linear term is set, so attenuation is 1 / distance and a wrong distance changes the
    // brightness.
    D3DLIGHT8 light = Point({0, 0, -1}, 100, 0, 1, 0, {1, 1, 1, 1});
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    const D3DMATRIX view = Translation(0, 0, 2);
    const D3DMATRIX projection = PerspectiveFov(1.5707964f, 1.0f, 0.5f, 10.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // At camera depth 2.5 the corners land near (19, 19), (70, 19) and (19, 70) on screen, so
    // pixel (30, 30) is covered.
    const NormalVertex triangle[3] = {{-1, 1, 0.5f, 0, 0, -1}, {3, 1, 0.5f, 0, 0, -1}, {-1, -3, 0.5f, 0, 0, -1}};
    device->SetVertexShader(kNormalFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(NormalVertex));
    // Offset (1, -1, -1.5): distance 2.0616, N.L = 1.5 / 2.0616, attenuation 1 / distance.
    const float d = std::sqrt(1.0f + 1.0f + 2.25f);
    // 1.5 / 4.25 is about 0.353. Had the light not followed the view, its offset in z would be
    // -3.5 and the value 3.5 / 14.25, about 0.246, far outside the tolerance.
    const float value = (1.5f / d) / d;
    EXPECT_TRUE(ColourNear(Pixel(30, 30), ToArgb({value, value, value, 1.0f})));
}

}  // namespace
}  // namespace gltest
