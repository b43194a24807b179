// Reference lighting: ambient, diffuse and Blinn specular per light with range, attenuation and
// the spot cone, material or vertex colours by source, then the sums clamped.
#include "tests/d3d8gl/lightingreference.h"

#include <algorithm>
#include <cmath>

namespace gltest {
namespace {

// Computes the expected colour of one lit vertex in floats. ReferenceLitColour prepares the
// normal, lets AddLight add each light's attenuated share to a Sums, and only then multiplies the
// sums by the colours that Pick chooses. Keeping light and material apart until the end means that
// AddLight needs nothing of the material but its specular power.
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector comes back unchanged instead of being divided by zero. That happens to the halfway
// vector when light and viewer are exactly opposite, and its N.H of 0 then gives no highlight.
Vec3 Normalise(Vec3 a) {
    const float l = Length(a);
    return l > 0 ? Scale(a, 1.0f / l) : a;
}
Vec3 FromD3D(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }
Rgba FromValue(const D3DCOLORVALUE& c) { return {c.r, c.g, c.b, c.a}; }

// A vertex colour is used only if COLORVERTEX is on and the vertex has that colour; otherwise the
// material stands in, whatever the source says.
Rgba Pick(DWORD source, const LightingInput& in, const D3DCOLORVALUE& material) {
    if (in.colorVertex && source == D3DMCS_COLOR1 && in.hasDiffuse) return in.diffuse;
    if (in.colorVertex && source == D3DMCS_COLOR2 && in.hasSpecular) return in.specular;
    return FromValue(material);
}

// Totals over the lights, already attenuated but not clamped, so they may exceed 1.
struct Sums {
    Vec3 ambient{0, 0, 0}, diffuse{0, 0, 0}, specular{0, 0, 0};
};

// `normal` is the one to use, since NORMALIZENORMALS has been applied to it; in.normal is the raw
// value.
void AddLight(const D3DLIGHT8& light, const LightingInput& in, Vec3 normal, Sums* sums) {
    Vec3 toLight;
    float atten = 1.0f;
    if (light.Type == D3DLIGHT_DIRECTIONAL) {
        toLight = Scale(Normalise(FromD3D(light.Direction)), -1.0f);
    } else {
        const Vec3 offset = Sub(FromD3D(light.Position), in.position);
        const float d = Length(offset);
        // A vertex exactly at the range is still lit. Returning here also drops the light's
        // ambient.
        if (d > light.Range) return;
        toLight = Normalise(offset);
        atten = 1.0f / (light.Attenuation0 + light.Attenuation1 * d + light.Attenuation2 * d * d);
        if (light.Type == D3DLIGHT_SPOT) {
            const float rho = Dot(Scale(toLight, -1.0f), Normalise(FromD3D(light.Direction)));
            // Theta and Phi are full angles, hence the halves. A wider angle has a smaller cosine,
            // so cosPhi is the lower bound.
            const float cosTheta = std::cos(light.Theta / 2), cosPhi = std::cos(light.Phi / 2);
            float spot = 1.0f;
            // Testing the outer cone first means that with equal angles the branch that divides by
            // cosTheta - cosPhi is never entered.
            if (rho <= cosPhi) {
                spot = 0.0f;
            } else if (rho <= cosTheta) {
                spot = std::pow((rho - cosPhi) / (cosTheta - cosPhi), light.Falloff);
            }
            atten *= spot;
        }
    }
    const Vec3 la{light.Ambient.r, light.Ambient.g, light.Ambient.b};
    sums->ambient = Add(sums->ambient, Scale(la, atten));
    // Ambient needs no normal and is already added; diffuse and specular do need one.
    if (!in.hasNormal) return;
    const float nDotL = Dot(normal, toLight);
    const Vec3 ld{light.Diffuse.r, light.Diffuse.g, light.Diffuse.b};
    // The lower bound is for surfaces facing away, the upper for normals longer than 1.
    sums->diffuse = Add(sums->diffuse, Scale(ld, std::clamp(nDotL, 0.0f, 1.0f) * atten));
    // The camera is at the origin, so the way to it is the negated position; a viewer at infinity
    // is always along -z.
    const Vec3 toViewer = in.localViewer ? Normalise(Scale(in.position, -1.0f)) : Vec3{0, 0, -1};
    const Vec3 halfway = Normalise(Add(toLight, toViewer));
    const float nDotH = Dot(normal, halfway);
    // Without this test a power of 0 would give a full highlight on surfaces facing away, as
    // pow(0, 0) is 1.
    if (nDotL > 0 && nDotH > 0) {
        const Vec3 ls{light.Specular.r, light.Specular.g, light.Specular.b};
        sums->specular = Add(sums->specular, Scale(ls, std::pow(nDotH, in.material.Power) * atten));
    }
}

}  // namespace

Rgba ReferenceLitColour(const LightingInput& in) {
    const Vec3 normal = in.normalizeNormals ? Normalise(in.normal) : in.normal;
    Sums sums;
    for (const D3DLIGHT8& light : in.lights) AddLight(light, in, normal, &sums);
    const Rgba cd = Pick(in.diffuseSource, in, in.material.Diffuse);
    const Rgba ca = Pick(in.ambientSource, in, in.material.Ambient);
    const Rgba cs = Pick(in.specularSource, in, in.material.Specular);
    const Rgba ce = Pick(in.emissiveSource, in, in.material.Emissive);
    // Clamps once, after emissive, ambient and diffuse are added. `ga` is the global ambient and
    // `sa` the sum from the lights.
    auto channel = [&](float e, float a, float ga, float sa, float d, float sd) {
        return std::clamp(e + a * (ga + sa) + d * sd, 0.0f, 1.0f);
    };
    Rgba out{channel(ce.r, ca.r, in.ambient.r, sums.ambient.x, cd.r, sums.diffuse.x),
             channel(ce.g, ca.g, in.ambient.g, sums.ambient.y, cd.g, sums.diffuse.y),
             channel(ce.b, ca.b, in.ambient.b, sums.ambient.z, cd.b, sums.diffuse.z), std::clamp(cd.a, 0.0f, 1.0f)};
    // The highlight is added on top of the clamped colour, and alpha stays that of the diffuse
    // source, untouched by lights.
    if (in.specularEnable) {
        out.r = std::min(1.0f, out.r + std::clamp(cs.r * sums.specular.x, 0.0f, 1.0f));
        out.g = std::min(1.0f, out.g + std::clamp(cs.g * sums.specular.y, 0.0f, 1.0f));
        out.b = std::min(1.0f, out.b + std::clamp(cs.b * sums.specular.z, 0.0f, 1.0f));
    }
    return out;
}

}  // namespace gltest
