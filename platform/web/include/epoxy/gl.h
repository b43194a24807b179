// In the browser the GL backend's calls go straight to emscripten's WebGL2 bindings, under their
// OpenGL ES 3.0 names: this stands where the native build includes libepoxy's header.
//
// The backend's desktop-profile branches are compiled in the browser too, though never taken there
// (the context is always ES 3.0): the desktop-only names they use are declared below, and the
// functions among them end the program with their name if ever called
// (platform/d3d8/gl/gldesktoponly_web.cpp).
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#ifdef __cplusplus
extern "C" {
#endif

// epoxy's extension query, answered from the WebGL context's extensions.
bool epoxy_has_gl_extension(const char* name);

// glGetBufferSubData is WebGL2's getBufferSubData: a real call in the browser.
void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);

void glClipControl(GLenum origin, GLenum depth);
void glProvokingVertex(GLenum mode);
void glPointParameteri(GLenum name, GLint value);
void glPolygonMode(GLenum face, GLenum mode);
void glSampleMaski(GLuint index, GLbitfield mask);

#ifdef __cplusplus
}
#endif

#define GL_POINT_SIZE_RANGE 0x0B12
#define GL_POINT 0x1B00
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_BGRA 0x80E1
#define GL_MULTISAMPLE 0x809D
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_UNSIGNED_SHORT_4_4_4_4_REV 0x8365
#define GL_UNSIGNED_SHORT_1_5_5_5_REV 0x8366
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#define GL_DEPTH_COMPONENT32 0x81A7
#define GL_TEXTURE_LOD_BIAS 0x8501
#define GL_PROGRAM_POINT_SIZE 0x8642
#define GL_MIRROR_CLAMP_TO_EDGE 0x8743
#define GL_POINT_SPRITE_COORD_ORIGIN 0x8CA0
#define GL_LOWER_LEFT 0x8CA1
#define GL_FIRST_VERTEX_CONVENTION 0x8E4D
#define GL_SAMPLE_MASK 0x8E51
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#define GL_ZERO_TO_ONE 0x935F
