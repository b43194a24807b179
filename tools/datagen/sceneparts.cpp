/*
 * Fills in plain descriptions of materials, lights and meshes and shapes lathe profiles, sharing
 * no state: the material modifiers take a description by value and return the changed copy, so
 * calls nest.
 */
#include "tools/datagen/sceneparts.h"

#include <cmath>

namespace datagen {

MaterialDescription Material(const std::string& name, Rgb diffuse, Rgb specular, std::uint16_t shininess) {
    MaterialDescription m;
    m.name = name;
    m.diffuse = diffuse;
    m.ambient = diffuse;
    m.specular = specular;
    m.shininess = shininess;
    // Zero shininess also zeroes the strength, so a material made without the last two arguments
    // has no highlight.
    m.shininessStrength = shininess ? 100 : 0;
    return m;
}

MaterialDescription WithMaps(MaterialDescription m, std::vector<MapSlot> maps) {
    // Replaces the whole list: a second call drops the maps of the first, so pass them all
    // together.
    m.maps = std::move(maps);
    return m;
}

MaterialDescription Translucent(MaterialDescription m, std::uint16_t transparency) {
    m.transparency = transparency;
    return m;
}

MaterialDescription SelfLit(MaterialDescription m, std::uint16_t percent) {
    m.selfIllumination = percent;
    return m;
}

MaterialDescription Glowing(const std::string& name, const std::string& texture) {
    // Black diffuse, which Material copies to ambient as well, leaves the colour to the texture at
    // full self-illumination.
    return SelfLit(WithMaps(Material(name, {0, 0, 0}), {{TextureMap, 100, texture}}), 100);
}

LightDescription PointLight(const std::string& name, const Vec3& position, const Vec3& colour, float multiplier) {
    LightDescription l;
    l.name = name;
    l.position = position;
    l.r = colour.x, l.g = colour.y, l.b = colour.z;
    l.multiplier = multiplier;
    return l;
}

LightDescription SpotLight(const std::string& name, const Vec3& position, const Vec3& target, float hotspot,
                           float falloff, const Vec3& colour, float multiplier) {
    LightDescription l = PointLight(name, position, colour, multiplier);
    l.spot = true;
    l.target = target;
    l.hotspot = hotspot;
    l.falloff = falloff;
    return l;
}

MeshDescription CentredMesh(const std::string& name, Geometry g, const std::string& material) {
    MeshDescription m{name, std::move(g), material, {}};
    // The geometry was moved into m, so the bounds must come from m.geometry and no longer from g.
    m.pivot = m.geometry.BoundsCentre();
    return m;
}

Geometry Turned(const std::vector<ProfilePoint>& profile, float x, float z, int segments, float uRepeat) {
    Geometry g = Lathe(profile, segments, uRepeat, true);
    g.Translate({x, 0, z});
    return g;
}

std::vector<ProfilePoint> ByLength(std::vector<ProfilePoint> profile) {
    // Running length up to each point, starting at 0 so that along[i] belongs to profile[i].
    // Points (radius, height) of (0, 2), (3, 2), (3, 1) give 0, 3, 4 and so v = 0, 0.75, 1. The
    // total is the divisor, so the points must not all coincide.
    std::vector<float> along{0};
    for (std::size_t i = 1; i < profile.size(); ++i)
        along.push_back(along.back() + std::hypot(profile[i].radius - profile[i - 1].radius,
                                                  profile[i].height - profile[i - 1].height));
    for (std::size_t i = 0; i < profile.size(); ++i) profile[i].v = along[i] / along.back();
    return profile;
}

}  // namespace datagen
