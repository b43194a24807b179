#include "platform/d3d8/gl/glwindowcopy.h"

#include "platform/d3d8/gl/glcheck.h"
#include "platform/picture/letterbox.h"

namespace gl {

void CopyImageIntoWindow(GLuint readFramebuffer, GLuint texture, int width, int height, int drawableWidth,
                         int drawableHeight) {
    const picture::PictureRect shown = picture::Letterbox(drawableWidth, drawableHeight);
    GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    if (shown.width != drawableWidth || shown.height != drawableHeight) {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        GL_CHECK(glClearBufferfv(GL_COLOR, 0, black));
    }
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer));
    GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
    // Pixel for pixel where the picture has the image's size. Scaled, linear: the usual scales
    // are not whole (800x600 into 1440x1080 is 1.8), where nearest sampling doubles every few rows
    // and columns unevenly, which crawls along the scroller's text and the stars as they move.
    const bool sameSize = shown.width == width && shown.height == height;
    // GL's rows run upwards: the picture's top row goes to the rectangle's top, at the higher y.
    const int bottom = drawableHeight - shown.y - shown.height;
    GL_CHECK(glBlitFramebuffer(0, 0, width, height, shown.x, bottom + shown.height, shown.x + shown.width, bottom,
                               GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR));
    // Nothing else uses the texture here: detach it, so the device may delete it.
    GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0));
}

}  // namespace gl
