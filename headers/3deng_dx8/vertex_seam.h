// Temporary stand-in for the vertex layout until the render interface (3dengine.h) lands on
// this branch; removed when it does.
#pragma once

#include <cstdint>

#include "headers/3deng_dx8/mathtypes.h"
#include "platform/d3d8/d3d8.h"

struct Engine {
    IDirect3DDevice8* device = nullptr;
};

struct Vertex {
    Vector3 position;
    float blendWeight = 0;
    std::uint8_t blendIndices[4] = {0, 0, 0, 0};
    Vector3 normal;
    PackedColor diffuse = 0x00FFFFFF;
    Vector2 texCoords[4];

    Vertex() = default;
    Vertex(const Vector3& p, float u, float v, PackedColor colour) : position(p), diffuse(colour) {
        for (auto& t : texCoords) t = Vector2(u, v);
    }
};
static_assert(sizeof(Vertex) == 68);
