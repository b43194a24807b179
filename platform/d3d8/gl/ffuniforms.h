// The uniforms of the generated programs, each declared once: the generator writes its GLSL
// declaration from this table and the program looks its location up by the same name.
#pragma once

#include <string>

#include "platform/d3d8/gl/ffkey.h"

namespace gl {

// The vec4 rows of one light in the uLight array, as the uniforms are written and the generated
// programs read them.
enum LightRow : int {
    LightDiffuseRow,
    LightSpecularRow,
    LightAmbientRow,
    LightPositionRow,     // camera space
    LightDirectionRow,    // camera space, normalised
    LightAttenuationRow,  // (range, falloff, att0, att1)
    LightConeRow,         // (att2, cos theta/2, cos phi/2, 0)
    kLightRows
};
// The vec4 rows of uMaterial.
enum MaterialRow : int {
    MaterialDiffuseRow,
    MaterialAmbientRow,
    MaterialSpecularRow,
    MaterialEmissiveRow,
    MaterialPowerRow,  // (power, 0, 0, 0)
    kMaterialRows
};

// X(enumerator, GLSL type, name, array length or 0). Matrices are Direct3D's row-major ones
// uploaded untransposed and applied as M * v, which computes the row-vector product v * M.
#define OSTREL_FF_UNIFORMS(X)                                 \
    X(WorldView, "mat4", "uWorldView", 0)                     \
    X(Projection, "mat4", "uProjection", 0)                   \
    X(NormalMatrix, "mat3", "uNormalMatrix", 0)               \
    X(TexMatrix, "mat4", "uTexMatrix", kMaxStages)            \
    X(Light, "vec4", "uLight", kMaxLights * kLightRows)       \
    X(Material, "vec4", "uMaterial", kMaterialRows)           \
    X(Ambient, "vec4", "uAmbient", 0)                         \
    /* (X, Y, 1 / Width, 1 / Height) */                       \
    X(Viewport, "vec4", "uViewport", 0)                       \
    /* (size, min, max, viewport height) and (A, B, C, 0) */  \
    X(Point, "vec4", "uPoint", 0)                             \
    X(PointScale, "vec4", "uPointScale", 0)                   \
    X(TextureFactor, "vec4", "uTextureFactor", 0)             \
    /* ALPHAREF / 255 */                                      \
    X(AlphaRef, "float", "uAlphaRef", 0)                      \
    /* (start, end, density, 1 / (end - start)) and colour */ \
    X(Fog, "vec4", "uFog", 0)                                 \
    X(FogColor, "vec4", "uFogColor", 0)                       \
    /* MIPMAPLODBIAS of stages 0..7 (ES: no sampler bias) */  \
    X(LodBias, "vec4", "uLodBias", 2)

enum class Uniform : int {
#define OSTREL_UNIFORM_ENUMERATOR(id, type, name, length) id,
    OSTREL_FF_UNIFORMS(OSTREL_UNIFORM_ENUMERATOR)
#undef OSTREL_UNIFORM_ENUMERATOR
    Count
};
constexpr int kUniformCount = static_cast<int>(Uniform::Count);

const char* UniformName(Uniform uniform);
// "uniform <type> <name>[<length>];" with a newline.
std::string UniformDeclaration(Uniform uniform);

}  // namespace gl
