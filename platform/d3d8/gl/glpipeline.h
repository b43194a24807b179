// The GL state outside the generated programs: blending, depth, stencil, culling, colour mask,
// fill mode, viewport, multisampling. Computed from the device state at each draw and sent only
// where it differs from what GL already has.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d8/model/devicestate.h"
#include "platform/d3d8/gl/gltargets.h"

namespace gl {

struct PipelineValues {
    GLboolean blend;
    GLenum blendSource, blendDest, blendEquation;
    GLboolean depthTest, depthWrite;
    GLenum depthFunc;
    GLboolean stencilTest;
    GLenum stencilFunc, stencilFail, stencilDepthFail, stencilPass;
    GLint stencilRef;
    GLuint stencilMask, stencilWriteMask;
    GLboolean cull;
    GLenum cullFace;
    GLboolean colorMask[4];
    GLenum polygonMode;
    GLint viewport[4];
    float depthRange[2];
    GLboolean multisample;
    GLuint sampleMask;
};

// What the device state asks of GL for a draw into `target`.
PipelineValues ComputePipeline(const d3d8::DeviceState& state, const FramebufferInfo& target);

class PipelineCache {
public:
    explicit PipelineCache(Profile profile) : profile_(profile) {}
    // Sends the values that differ from the last ones sent.
    void Apply(const PipelineValues& values);
    // Forget what GL holds (after code outside this cache changed the state, as Clear does).
    void Invalidate() { valid_ = false; }

private:
    Profile profile_;
    PipelineValues current_{};
    bool valid_ = false;
};

}  // namespace gl
