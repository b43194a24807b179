#include "platform/d3d8/gl/glwindowcopy.h"

#include "platform/d3d8/gl/glcheck.h"
#include "platform/picture/letterbox.h"

namespace gl {

namespace {

// The window's framebuffer is the window system's, which may take it away at any moment (the
// display lost, the window destroyed by another client): what fails in it is no fault of the
// program's, so those calls go unchecked and their errors are cleared, lest a later check take
// them for one. Bounded: a lost context may report its loss more than once.
void ForgetWindowErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

void ClearWindowToBlack() {
    GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glClearBufferfv(GL_COLOR, 0, black);
    ForgetWindowErrors();
}

void CopyImageIntoWindow(GLuint readFramebuffer, GLuint texture, int width, int height, int drawableWidth,
                         int drawableHeight) {
    const picture::PictureRect shown = picture::Letterbox(drawableWidth, drawableHeight);
    if (shown.width != drawableWidth || shown.height != drawableHeight) {
        ClearWindowToBlack();
    } else {
        GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    }
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer));
    GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
    // Pixel for pixel where the picture has the image's size. Scaled, linear: the usual scales
    // are not whole (800x600 into 1440x1080 is 1.8), where nearest sampling doubles every few rows
    // and columns unevenly, which crawls along the scroller's text and the stars as they move.
    const bool sameSize = shown.width == width && shown.height == height;
    // GL's rows run upwards: the picture's top row goes to the rectangle's top, at the higher y.
    const int bottom = drawableHeight - shown.y - shown.height;
    glBlitFramebuffer(0, 0, width, height, shown.x, bottom + shown.height, shown.x + shown.width, bottom,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    ForgetWindowErrors();
    // Nothing else uses the texture here: detach it, so the device may delete it.
    GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0));
}

}  // namespace gl
