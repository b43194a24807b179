// The loader's object step: one 0x4000 object chunk becomes a mesh, a light, a camera or a path.
#pragma once

#include <memory>

#include "headers/3deng_dx8/camera.h"
#include "headers/3deng_dx8/lights.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/sceneloader_chunks.h"
#include "headers/3deng_dx8/splinepath.h"

enum class ObjectKind { None = -1, Mesh = 0, PointLight = 1, SpotLight = 2, Camera = 3, Path = 4 };

struct SceneObject {
    ObjectKind kind = ObjectKind::None;
    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<Light> light;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<Curve> path;
};

// Reads the object whose header was just read. An object whose first sub-chunk is none of mesh,
// light or camera yields no object, with only that sub-chunk's header consumed.
SceneObject ReadObject(ChunkFile& file, const ChunkHeader& header);
