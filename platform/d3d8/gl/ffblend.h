// Vertex blending in the generated programs. With VERTEXBLEND at 1, 2 or 3 weights the vertex's
// camera-space position is sum_k w_k (v * World_k * View) over weights + 1 matrices, the last
// weight being 1 - sum of the others; 0WEIGHTS blends one matrix. With INDEXEDVERTEXBLENDENABLE
// and a LASTBETA_UBYTE4 vertex, byte k of the indices picks WORLDMATRIX(byte) for weight k.
// Normals take the weighted upper 3 x 3 of the same matrices. Blending is off for pre-transformed
// vertices and for vertices without weights (unless 0WEIGHTS picks one matrix by index).
#pragma once

#include <string>

#include "platform/d3d8/model/devicestate.h"
#include "platform/d3d8/model/fvf.h"
#include "platform/d3d8/gl/ffkey.h"

namespace gl {

// World-view matrices in the uniform block: every WORLDMATRIX index a UBYTE4 byte can name.
constexpr int kBlendMatrixCount = 256;
constexpr unsigned kBlendMatrixBinding = 1;
// The uniform block's name, bound to kBlendMatrixBinding when a program is linked.
constexpr const char* kBlendBlock = "BlendMatrices";
constexpr unsigned kAttribBlendWeights = 13;
constexpr unsigned kAttribBlendIndices = 14;

void SetBlendKey(const d3d8::DeviceState& state, const d3d8::FvfLayout& layout, ProgramKey* key);

// GLSL: the blend inputs and the matrix block (empty when the key does not blend), and the
// statements that define `vec3 P` and `vec3 N` in camera space.
std::string BlendDeclarations(const ProgramKey& key);
std::string BlendedCameraSpace(const ProgramKey& key);

// World matrix i times the view matrix for every i, row-major, as the block holds them.
void BlendWorldViews(const d3d8::DeviceState& state, float (*matrices)[16]);

}  // namespace gl
