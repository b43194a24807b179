// Vertex blending: key, GLSL and the matrices of the uniform block.
#include "platform/d3d8/gl/ffblend.h"

#include <cstring>

#include "platform/d3d8/gl/ffstate.h"

namespace gl {

// Carries vertex blending from device state to shader: the key records how many matrices are
// blended, how many weights the vertex stores and whether indices pick the matrices. The two text
// builders read only that key, while BlendWorldViews supplies the matrix values separately, so
// changing a matrix needs no new program text.
void SetBlendKey(const d3d8::DeviceState& state, const d3d8::FvfLayout& layout, ProgramKey* key) {
    key->blendMatrices = key->blendWeights = key->blendIndexed = 0;
    if (layout.transformed) return;
    const DWORD mode = state.renderStates[D3DRS_VERTEXBLEND];
    const bool indices = layout.blendIndicesOffset != d3d8::kFvfAbsent;
    const bool indexed = indices && state.renderStates[D3DRS_INDEXEDVERTEXBLENDENABLE] != 0;
    UINT matrices = 0;
    // The mode's value is its number of weights, so D3DVBF_2WEIGHTS blends 3 matrices.
    if (mode >= D3DVBF_1WEIGHTS && mode <= D3DVBF_3WEIGHTS && layout.blendWeights > 0) {
        matrices = mode + 1;
    } else if (mode == D3DVBF_0WEIGHTS && indexed) {
        matrices = 1;
    }
    if (matrices == 0) return;
    key->blendMatrices = static_cast<std::uint8_t>(matrices);
    key->blendWeights = static_cast<std::uint8_t>(layout.blendWeights);
    key->blendIndexed = indexed;
}

std::string BlendDeclarations(const ProgramKey& key) {
    if (key.blendMatrices == 0) return "";
    // Bound to kBlendMatrixBinding when the program is linked.
    std::string text = std::string("layout(std140) uniform ") + kBlendBlock + " { mat4 uBlend[" +
                       std::to_string(kBlendMatrixCount) + "]; };\n";
    if (key.blendWeights > 0) {
        text += "layout(location = " + std::to_string(kAttribBlendWeights) + ") in vec4 inBlendWeights;\n";
    }
    if (key.blendIndexed) {
        text += "layout(location = " + std::to_string(kAttribBlendIndices) + ") in vec4 inBlendIndices;\n";
    }
    return text;
}

// With two matrices and one stored weight, w0 is inBlendWeights.x and scales matrix 0, and rest,
// now 1 - w0, scales matrix 1. With one matrix, rest is still 1.0.
std::string BlendedCameraSpace(const ProgramKey& key) {
    const std::string components = "xyzw";
    std::string text = "    vec3 P = vec3(0.0);\n    vec3 N = vec3(0.0);\n    float rest = 1.0;\n";
    for (int k = 0; k < key.blendMatrices; ++k) {
        // Weights the vertex does not store read as 0; the last weight is what the others leave.
        std::string weight = "rest";
        if (k + 1 < key.blendMatrices) {
            weight = std::string("w").append(std::to_string(k));
            const std::string stored =
                k < key.blendWeights ? std::string("inBlendWeights.").append(components.substr(k, 1)) : "0.0";
            text.append("    float ").append(weight).append(" = ").append(stored).append(";\n");
            text.append("    rest -= ").append(weight).append(";\n");
        }
        std::string matrix = std::string("uBlend[").append(std::to_string(k)).append("]");
        if (key.blendIndexed) matrix = std::string("uBlend[int(inBlendIndices.").append(components.substr(k, 1)).append(")]");
        text.append("    P += ").append(weight).append(" * (").append(matrix).append(" * vec4(inPosition.xyz, 1.0)).xyz;\n");
        // N is declared even without a normal and then stays zero.
        if (key.hasNormal) text.append("    N += ").append(weight).append(" * (mat3(").append(matrix).append(") * inNormal);\n");
    }
    return text;
}

void BlendWorldViews(const d3d8::DeviceState& state, float (*matrices)[16]) {
    for (int i = 0; i < kBlendMatrixCount; ++i) {
        // Direct3D multiplies row vectors, GLSL here column vectors. The block reads each stored
        // row as a column, so the copy needs no transpose. The output must have room for
        // kBlendMatrixCount matrices.
        const D3DMATRIX worldView = Multiply(state.world[i], state.view);
        std::memcpy(matrices[i], &worldView, sizeof(worldView));
    }
}

}  // namespace gl
