// Generates the GLSL 4.50 vertex and fragment shaders that reproduce Direct3D 8's fixed-function
// pipeline for one ProgramKey. The uniforms come from ffuniforms.h.
#pragma once

#include <string>

#include "platform/d3d8/gl/ffkey.h"
#include "platform/d3d8/gl/ffuniforms.h"

namespace gl {

// Attribute locations of the vertex inputs.
enum AttributeLocation : unsigned {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribPointSize = 2,
    kAttribDiffuse = 3,
    kAttribSpecular = 4,
    kAttribTexCoord0 = 5, // sets 0..7 at 5..12
};

// The uniforms are declared in ffuniforms.h; the fragment shader also samples
// uTexture[8], bound to units 0..7.
std::string GenerateVertexShader(const ProgramKey& key);
std::string GenerateFragmentShader(const ProgramKey& key);

}  // namespace gl
