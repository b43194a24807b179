// Fog in the generated programs. Vertex fog takes the factor per vertex from the camera-space
// depth (or the distance, with RANGEFOGENABLE) through FOGVERTEXMODE's formula, or from the
// specular alpha for pre-transformed vertices and FOGVERTEXMODE NONE; pixel (table) fog
// computes it per pixel from the depth in [0, 1], or from the eye-relative w when the
// projection is perspective (its fourth column is not (0, 0, 0, 1)). The colour becomes
// f * colour + (1 - f) * FOGCOLOR after the specular add and before the alpha test.
#pragma once

#include <string>

#include "platform/d3d8/model/devicestate.h"
#include "platform/d3d8/model/fvf.h"
#include "platform/d3d8/gl/ffkey.h"

namespace gl {

enum class FogSource : std::uint8_t {
    None = 0,
    VertexDepth,     // signed camera-space z through the formula, per vertex
    VertexDistance,  // camera-space distance (RANGEFOGENABLE), per vertex
    Specular,        // the specular colour's alpha, per vertex
    PixelDepth,      // window z through the formula, per pixel
    PixelW,          // eye-relative w through the formula, per pixel
};

// The values the fog code reads: (start, end, density, 1 / (end - start)) and the colour.
struct FogValues {
    float params[4];
    float colour[4];
};

void SetFogKey(const d3d8::DeviceState& state, const d3d8::FvfLayout& layout, ProgramKey* key);
void BuildFogValues(const d3d8::DeviceState& state, FogValues* values);

// GLSL: the uniforms and varying (both stages), the vertex statements that set vFog, and the
// fragment statements that fog `current`. Empty when the key has no fog.
std::string FogDeclarations(const ProgramKey& key, bool vertexStage);
std::string FogVertexCode(const ProgramKey& key);
std::string FogFragmentCode(const ProgramKey& key);

}  // namespace gl
