// The GL calls of the backend's desktop profile that WebGL2 does not have. The browser runs the ES
// profile only, so none of them is ever reached; one that were would be a fault, reported by name.
// And epoxy's extension query, over the WebGL context's extension list.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void DesktopOnly(const char* name) {
    std::fprintf(stderr, "%s: a desktop OpenGL call on the browser's ES 3.0 context\n", name);
    std::abort();
}

}  // namespace

extern "C" {

bool epoxy_has_gl_extension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

void glClipControl(GLenum, GLenum) { DesktopOnly("glClipControl"); }
void glProvokingVertex(GLenum) { DesktopOnly("glProvokingVertex"); }
void glPointParameteri(GLenum, GLint) { DesktopOnly("glPointParameteri"); }
void glPolygonMode(GLenum, GLenum) { DesktopOnly("glPolygonMode"); }
void glSampleMaski(GLuint, GLbitfield) { DesktopOnly("glSampleMaski"); }

}  // extern "C"
