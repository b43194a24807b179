// The limits every context reads once, on either profile.
#include <epoxy/gl.h>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glcontext.h"

namespace gl {

ContextLimits ReadContextLimits(Profile profile) {
    ContextLimits limits;
    GLint samples = 0;
    GLint textureSize = 0;
    GLfloat pointRange[2] = {1.0f, 1.0f};
    GL_CHECK(glGetIntegerv(GL_MAX_SAMPLES, &samples));
    GL_CHECK(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize));
    // ES has only the aliased range (points are never smoothed there); desktop core only the other.
    GL_CHECK(glGetFloatv(profile == Profile::Es3 ? GL_ALIASED_POINT_SIZE_RANGE : GL_POINT_SIZE_RANGE, pointRange));
    limits.maxSamples = samples;
    limits.maxTextureSize = textureSize;
    limits.maxPointSize = pointRange[1];
    return limits;
}

}  // namespace gl
