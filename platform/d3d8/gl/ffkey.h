// The fixed-function state that selects a generated GL program: vertex inputs, lighting, texture
// coordinate generation, stage ops and point sprites. Plain bytes, compared and hashed as such.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/model/fvf.h"

namespace gl {

// The device's limits, as the ints the generator counts with.
constexpr int kMaxStages = static_cast<int>(D3D8_MAX_TEXTURE_STAGES);
constexpr int kMaxLights = static_cast<int>(D3D8_MAX_LIGHTS);
constexpr int kMaxTexCoordSets = static_cast<int>(d3d8::kMaxTexCoordSets);

// Where a lit colour comes from, after COLORVERTEX and the vertex's colours were taken into account.
enum class ColorSource : std::uint8_t { Material = 0, Diffuse = 1, Specular = 2 };

// Texture coordinate generation of one stage (the high word of D3DTSS_TEXCOORDINDEX).
enum class TexGen : std::uint8_t { PassThru = 0, CameraNormal = 1, CameraPosition = 2, CameraReflection = 3 };

struct VertexStageKey {
    TexGen texGen;
    std::uint8_t coordSet;       // vertex texture coordinate set (low word of TEXCOORDINDEX)
    std::uint8_t transformCount; // 0: no transform, else 2..4 components after the texture matrix
    std::uint8_t projected;      // divide by the last transformed component
};

struct StageKey {
    std::uint8_t colorOp, colorArg0, colorArg1, colorArg2;
    std::uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
    std::uint8_t resultTemp;     // RESULTARG is D3DTA_TEMP
    std::uint8_t textureBound;
};

struct ProgramKey {
    // Vertex inputs (from the FVF code).
    std::uint8_t pretransformed;   // XYZRHW
    std::uint8_t hasNormal, hasPointSize, hasDiffuse, hasSpecular;
    std::uint8_t texCoordCount;
    std::uint8_t texCoordSize[kMaxTexCoordSets]; // 1..4 floats
    // Lighting.
    std::uint8_t lighting;
    std::uint8_t localViewer, normalizeNormals;
    ColorSource diffuseSource, ambientSource, specularSource, emissiveSource;
    std::uint8_t lightCount;
    std::uint8_t lightType[kMaxLights]; // D3DLIGHTTYPE of each enabled light, in uniform order
    // Rasterisation.
    std::uint8_t flatShading;
    std::uint8_t points;           // drawing a point list (point size and sprites matter)
    std::uint8_t pointScale;
    std::uint8_t pointSprite;
    // Pixel stages: the first stageCount stages run.
    std::uint8_t stageCount;
    std::uint8_t specularEnable;
    std::uint8_t alphaFunc;        // D3DCMPFUNC; ALWAYS when the alpha test is off
    StageKey stage[kMaxStages];
    VertexStageKey texCoord[kMaxStages];
    // Fog (fffog.h): where the fog factor comes from and its formula.
    std::uint8_t fogSource;        // FogSource
    std::uint8_t fogFormula;       // D3DFOGMODE of the formula (depth and pixel sources)
    // Vertex blending (ffblend.h): 0 when off, else the matrices blended (1 to 4).
    std::uint8_t blendMatrices;
    std::uint8_t blendWeights;     // weights the vertex stores
    std::uint8_t blendIndexed;     // matrices chosen by the vertex's UBYTE4 indices

    ProgramKey() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    bool operator==(const ProgramKey& other) const {
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }
};

// Keys are compared and hashed as bytes: padding would make equal keys differ.
static_assert(std::has_unique_object_representations_v<ProgramKey>, "ProgramKey must have no padding");

struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& key) const;
};

// Whether a stage's op reads its texture (in its arguments or implicitly, as BLENDTEXTUREALPHA does).
bool StageSamplesTexture(const StageKey& stage);

}  // namespace gl
