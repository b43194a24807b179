// GL error checking for debug builds: GL_CHECK(call) runs the call and, without NDEBUG, reports
// any GL error together with the call's text, file and line, then stops.
#pragma once

#include <epoxy/gl.h>

namespace gl {

// Reports the pending GL errors of `callText`; aborts when there was one.
void CheckErrors(const char* callText, const char* file, int line);

}  // namespace gl

#ifdef NDEBUG
#define GL_CHECK(call) call
#else
#define GL_CHECK(call)                                  \
    do {                                                \
        call;                                           \
        ::gl::CheckErrors(#call, __FILE__, __LINE__);   \
    } while (0)
#endif
