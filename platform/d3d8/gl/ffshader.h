// Generates the GLSL 4.50 vertex and fragment shaders that reproduce Direct3D 8's fixed-function
// pipeline for one ProgramKey. The uniform layout below is shared with the code that fills it.
#pragma once

#include <string>

#include "platform/d3d8/gl/ffkey.h"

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

// Vec4 rows per light in the uLight array: diffuse, specular, ambient, camera-space position,
// camera-space direction (normalised), (range, falloff, att0, att1), (att2, cos theta/2, cos phi/2, 0).
constexpr int kLightRows = 7;
// Vec4 rows of uMaterial: diffuse, ambient, specular, emissive, (power, 0, 0, 0).
constexpr int kMaterialRows = 5;

// Uniform names (all in the default block):
//   mat4 uWorldView, uProjection; mat3 uNormalMatrix; mat4 uTexMatrix[8]  (Direct3D row-major
//   matrices uploaded untransposed, applied as M * v, which computes the row-vector product v * M)
//   vec4 uLight[8 * kLightRows], uMaterial[kMaterialRows], uAmbient, uTextureFactor
//   vec4 uViewport     (X, Y, 1/Width, 1/Height)
//   vec4 uPoint        (size, min, max, viewport height), uPointScale (A, B, C, 0)
//   float uAlphaRef    (ALPHAREF / 255)
//   sampler2D uTexture[8] bound to units 0..7
std::string GenerateVertexShader(const ProgramKey& key);
std::string GenerateFragmentShader(const ProgramKey& key);

}  // namespace gl
