// Skipping the pixel work of whole frames.
#include <epoxy/gl.h>

#include "platform/d3d8/gl/gldevice.h"

void SetGLPixelWorkSkipped(bool skipped) {
    // Nothing else in the backend touches this switch, so no cached state needs to know.
    if (skipped) {
        glEnable(GL_RASTERIZER_DISCARD);
    } else {
        glDisable(GL_RASTERIZER_DISCARD);
    }
}
