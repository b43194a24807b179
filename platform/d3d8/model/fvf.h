// Flexible vertex format decoding and primitive vertex counts, shared by the device model and
// every backend: where each element of an FVF vertex sits and how large the vertex is.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

constexpr int kFvfAbsent = -1;
constexpr UINT kMaxTexCoordSets = 8;

// Byte offsets of an FVF vertex's elements (kFvfAbsent where the FVF has none), in the fixed
// memory order: position, betas (weights, then the UBYTE4 indices), normal, point size,
// diffuse, specular, texture coordinate sets.
struct FvfLayout {
    DWORD fvf = 0;
    UINT stride = 0;
    bool transformed = false;       // XYZRHW: four floats, never transformed or lit
    UINT positionFloats = 0;        // 3, or 4 for XYZRHW
    UINT blendWeights = 0;          // float weights stored (the UBYTE4 beta not counted)
    int weightsOffset = kFvfAbsent;
    int blendIndicesOffset = kFvfAbsent;  // four unsigned bytes (LASTBETA_UBYTE4)
    int normalOffset = kFvfAbsent;
    int pointSizeOffset = kFvfAbsent;
    int diffuseOffset = kFvfAbsent;
    int specularOffset = kFvfAbsent;
    UINT texCoordSets = 0;
    int texCoordOffset[kMaxTexCoordSets] = {kFvfAbsent, kFvfAbsent, kFvfAbsent, kFvfAbsent,
                                            kFvfAbsent, kFvfAbsent, kFvfAbsent, kFvfAbsent};
    UINT texCoordFloats[kMaxTexCoordSets] = {};  // 1 to 4 per present set
};

// Decodes an FVF code. False for codes the fixed-function pipeline cannot draw: bit 0 set (a
// shader handle), no position, reserved bits, more than 8 coordinate sets, LASTBETA_UBYTE4
// without betas.
bool DecodeFvf(DWORD fvf, FvfLayout* layout);

// Vertices (or indices) a draw of primitiveCount primitives reads: POINTLIST n, LINELIST 2n,
// LINESTRIP n + 1, TRIANGLELIST 3n, TRIANGLESTRIP and TRIANGLEFAN n + 2. 0 for an unknown
// type or a count of 0. Computed in 64 bits so that no count overflows.
std::uint64_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount);

}  // namespace d3d8
