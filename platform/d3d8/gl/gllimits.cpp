// The limits every context reads once, on either profile.
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glcontext.h"

namespace gl {

d3d8::DeviceLimits ReadContextLimits(Profile profile) {
    d3d8::DeviceLimits limits;
    GLint samples = 0;
    GLint textureSize = 0;
    GLfloat pointRange[2] = {1.0f, 1.0f};
    GL_CHECK(glGetIntegerv(GL_MAX_SAMPLES, &samples));
    GL_CHECK(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize));
    // ES has only the aliased range (points are never smoothed there); desktop core only the other.
    GL_CHECK(glGetFloatv(profile == Profile::Es3 ? GL_ALIASED_POINT_SIZE_RANGE : GL_POINT_SIZE_RANGE, pointRange));
    // A context without multisampling may say 0; a device says 1, no multisampling.
    limits.maxSamples = static_cast<UINT>(std::max(samples, 1));
    limits.maxTextureSize = static_cast<UINT>(std::max(textureSize, 1));
    limits.maxPointSize = pointRange[1];
    return limits;
}

}  // namespace gl
