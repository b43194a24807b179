/*
 * Empties GL's queue of pending errors, printing each with its call and source position, then
 * aborts if there was at least one.
 */
#include "platform/d3d8/gl/glcheck.h"

#include <cstdio>
#include <cstdlib>

namespace gl {

void CheckErrors(const char* callText, const char* file, int line) {
    bool failed = false;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "%s:%d: GL error 0x%04X after %s\n", file, line, error, callText);
        failed = true;
    }
    if (failed) {
        std::abort();
    }
}

}  // namespace gl
