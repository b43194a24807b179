// The 3DS writer: a scene described in the engine's frame (y up) becomes the chunks of a 3DS
// file (z up), laid out as 3D Studio writes them: version, editor with mesh version, master
// scale, ambient colour, materials, then mesh, light, camera and path objects in the order given;
// then a keyframer section that names a node for every mesh, camera and light.
// Mesh vertices are stored in world space with the object's own frame in its local-axes chunk;
// the pivot of every mesh is the origin of that frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/chunkwriter.h"
#include "tools/datagen/geometry.h"

namespace datagen {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct MapSlot {
    std::uint16_t chunk;  // 0xA200 texture, 0xA33D self-illumination, 0xA220 reflection, ...
    std::uint16_t percent;
    std::string file;
};

struct MaterialDescription {
    std::string name;
    Rgb ambient, diffuse, specular;
    std::uint16_t shininess = 0, shininessStrength = 0, transparency = 0, selfIllumination = 0;  // percent
    std::vector<MapSlot> maps;
};

struct MeshDescription {
    std::string name;
    Geometry geometry;  // world positions
    std::string material;
    Vec3 pivot;
};

struct LightDescription {
    std::string name;
    Vec3 position;
    float r = 1, g = 1, b = 1;
    float multiplier = 1;
    bool spot = false;
    Vec3 target;
    float hotspot = 0, falloff = 0;  // as stored: the engine reads them as 1/180 of a radian
};

struct CameraDescription {
    std::string name;
    Vec3 position, target;
    float lens = 50;
};

struct PathDescription {
    std::string name;
    std::vector<Vec3> points;
};

struct SceneDescription {
    float ambient[3] = {0, 0, 0};
    std::vector<MaterialDescription> materials;
    std::vector<MeshDescription> meshes;
    std::vector<LightDescription> lights;
    std::vector<CameraDescription> cameras;
    std::vector<PathDescription> paths;
};

// The file's frame: y and z exchanged.
inline Vec3 ToFile(const Vec3& p) { return {p.x, p.z, p.y}; }

void WriteMaterial(ChunkWriter& w, const MaterialDescription& material);
void WriteMesh(ChunkWriter& w, const MeshDescription& mesh);
void WriteLight(ChunkWriter& w, const LightDescription& light);
void WriteCamera(ChunkWriter& w, const CameraDescription& camera);
// A mesh object with vertices and no face array.
void WritePath(ChunkWriter& w, const PathDescription& path);

std::vector<std::uint8_t> WriteScene(const SceneDescription& scene);

}  // namespace datagen
