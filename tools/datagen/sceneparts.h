// Pieces both scenes are made of: materials of the kinds the renderer draws, lights, meshes
// pivoted at their middle, and turned solids.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/threeds.h"

namespace datagen {

// Map chunks of the maps the renderer draws.
constexpr std::uint16_t TextureMap = 0xA200, SelfIlluminationMap = 0xA33D, ReflectionMap = 0xA220;

// Ambient and diffuse colour alike; a shininess gives a full-strength highlight.
MaterialDescription Material(const std::string& name, Rgb diffuse, Rgb specular = {}, std::uint16_t shininess = 0);
MaterialDescription WithMaps(MaterialDescription m, std::vector<MapSlot> maps);
MaterialDescription Translucent(MaterialDescription m, std::uint16_t transparency);
// Lit partly by itself, so the lights matter less.
MaterialDescription SelfLit(MaterialDescription m, std::uint16_t percent);
// Fully lit by itself: the picture's own colours whatever the lights.
MaterialDescription Glowing(const std::string& name, const std::string& texture);

LightDescription PointLight(const std::string& name, const Vec3& position, const Vec3& colour, float multiplier);
LightDescription SpotLight(const std::string& name, const Vec3& position, const Vec3& target, float hotspot,
                           float falloff, const Vec3& colour, float multiplier);

// A mesh whose pivot is the middle of its bounds.
MeshDescription CentredMesh(const std::string& name, Geometry g, const std::string& material);

// A solid of revolution standing on the ground at (x, z).
Geometry Turned(const std::vector<ProfilePoint>& profile, float x, float z, int segments = 32, float uRepeat = 1);
// The profile with v running along its length, so textures are not stretched.
std::vector<ProfilePoint> ByLength(std::vector<ProfilePoint> profile);

}  // namespace datagen
