// Skipping the pixel work of whole frames.
#include "platform/d3d8/gl/glskip.h"

#include <epoxy/gl.h>

#include "platform/d3d8/gl/gldevice.h"

namespace {

thread_local bool skipped = false;

}  // namespace

// Draws and clears return before their GL calls, which in a browser cost more than the
// rasteriser saves (every call crosses into the GPU process); the rasteriser discards what is
// left (blits of Present keep resources as they are either way).
void SetGLPixelWorkSkipped(bool skip) {
    skipped = skip;
    if (skip) {
        glEnable(GL_RASTERIZER_DISCARD);
    } else {
        glDisable(GL_RASTERIZER_DISCARD);
    }
}

namespace gl {

bool PixelWorkSkipped() { return skipped; }

}  // namespace gl
