// Generates the vertex and fragment shaders that reproduce Direct3D 8's fixed-function pipeline
// for one ProgramKey, in GLSL 4.50 for desktop GL or GLSL ES 3.00 for ES. The uniforms come from
// ffuniforms.h.
#pragma once

#include <string>

#include "platform/d3d8/gl/ffkey.h"
#include "platform/d3d8/gl/ffuniforms.h"
#include "platform/d3d8/gl/glprofile.h"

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
// uTexture[8], to be set to units 0..7 (kTextureUniform).
// Vertex colours are read as the bytes they are (B, G, R, A) and reordered in the shader, since
// ES has no BGRA attribute size.
std::string GenerateVertexShader(const ProgramKey& key, Profile profile);
std::string GenerateFragmentShader(const ProgramKey& key, Profile profile);

constexpr const char* kTextureUniform = "uTexture";

}  // namespace gl
