// Turns the device model's state at a draw into what the generated programs consume: the
// ProgramKey that selects a program and the uniform values it reads.
#pragma once

#include "platform/d3d8/model/devicebackend.h"
#include "platform/d3d8/gl/ffkey.h"
#include "platform/d3d8/gl/glprogram.h"

namespace gl {

// textureUsable[s]: stage s has a texture the backend can sample.
ProgramKey BuildProgramKey(const d3d8::DeviceState& state, const d3d8::DrawDescription& draw,
                           const bool textureUsable[kMaxStages]);

// maxPointSize: the implementation's limit, which caps POINTSIZE_MAX.
void BuildUniforms(const d3d8::DeviceState& state, float maxPointSize, DrawUniforms* uniforms);

// The 3 x 3 matrix that takes row-vector normals to camera space: the inverse transpose of the
// upper 3 x 3 of worldView (row-major, Direct3D convention).
void NormalMatrix(const D3DMATRIX& worldView, float out[9]);

// a * b in Direct3D's row-vector convention.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);

}  // namespace gl
