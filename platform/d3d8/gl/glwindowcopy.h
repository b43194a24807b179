// The copy of a presented frame into the window, for the presenters of both builds (the presenting
// thread's natively, the canvas's in the browser).
#pragma once

#include <epoxy/gl.h>

namespace gl {

// Copies level 0 of `texture` (width x height, row 0 at the top) into the current context's
// default framebuffer of drawableWidth x drawableHeight, flipped (the window's row 0 is its
// bottom), as the show's 4:3 picture: scaled to the largest 4:3 rectangle of the drawable, centred
// between black bars (picture::Letterbox). Goes through `readFramebuffer`, which it leaves without
// attachment; the draw framebuffer is left at the default one.
void CopyImageIntoWindow(GLuint readFramebuffer, GLuint texture, int width, int height, int drawableWidth,
                         int drawableHeight);
// Clears the current context's default framebuffer to opaque black (and leaves it bound for
// drawing).
void ClearWindowToBlack();

}  // namespace gl
