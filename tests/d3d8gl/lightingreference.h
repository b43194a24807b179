// Direct3D 8's vertex lighting evaluated on the CPU, straight from the documented formulas, for
// comparison with what the GL device's generated shaders draw. Camera space = world space here
// (identity world and view).
#pragma once

#include <vector>

#include "tests/d3d8gl/gltestdevice.h"

namespace gltest {

struct Vec3 {
    float x, y, z;
};

struct LightingInput {
    Vec3 position;
    Vec3 normal;
    bool hasNormal = true;
    bool hasDiffuse = true, hasSpecular = true;
    Rgba diffuse{}, specular{};   // vertex colours
    D3DMATERIAL8 material{};
    std::vector<D3DLIGHT8> lights;
    Rgba ambient{};               // D3DRS_AMBIENT
    bool colorVertex = true;
    DWORD diffuseSource = D3DMCS_COLOR1, specularSource = D3DMCS_COLOR2;
    DWORD ambientSource = D3DMCS_MATERIAL, emissiveSource = D3DMCS_MATERIAL;
    bool localViewer = true;
    bool normalizeNormals = false;
    bool specularEnable = false;
};

// The colour the default texture stages output for a lit vertex with no texture: the lit
// diffuse, plus the lit specular when SPECULARENABLE is set.
Rgba ReferenceLitColour(const LightingInput& input);

}  // namespace gltest
