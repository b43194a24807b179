// Presenting in the browser, which has no thread to present from: the device's own context is the
// page canvas's, so Show copies the frame into the canvas at once, on the calling thread, and the
// browser shows the canvas when the animation frame ends. Nothing waits for the display here; the
// browser paces the frames by its animation frames.
#include <epoxy/gl.h>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glpresenter.h"

namespace gl {

namespace {

class CanvasPresenter final : public Presenter {
public:
    CanvasPresenter(Profile profile, bool showsInWindow) : profile_(profile), showsInWindow_(showsInWindow) {}

    void Show(GLuint texture, GLsync drawn, int width, int height, int drawableWidth, int drawableHeight) override;
    void WaitUntilShown() override {}
    int SwapInterval() override { return 0; }
    void KeepCopies(bool on) override;
    bool ReadCopy(unsigned framesAgo, picture::ArgbImage* image) override { return copies_.Read(framesAgo, image); }

private:
    const Profile profile_;
    const bool showsInWindow_;
    bool keepsCopies_ = false;
    FrameCopies copies_;
};

}  // namespace

// The window and context are the device's own here: there is nothing to make current.
std::unique_ptr<Presenter> Presenter::Create(SDL_Window*, void*, Profile profile, int, bool showsInWindow) {
    return std::make_unique<CanvasPresenter>(profile, showsInWindow);
}

void CanvasPresenter::Show(GLuint texture, GLsync drawn, int width, int height, int drawableWidth, int drawableHeight) {
    // The same context drew the frame: its commands come first, so the fence has nothing to add.
    glDeleteSync(drawn);
    GLuint readFramebuffer = 0;
    GL_CHECK(glGenFramebuffers(1, &readFramebuffer));
    // The device keeps track of the framebuffer it draws into: leave that one bound.
    GLint deviceFramebuffer = 0;
    GL_CHECK(glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &deviceFramebuffer));
    if (keepsCopies_) copies_.Take(readFramebuffer, texture, profile_, width, height);
    if (showsInWindow_) CopyImageIntoWindow(readFramebuffer, texture, width, height, drawableWidth, drawableHeight);
    GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(deviceFramebuffer)));
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    GL_CHECK(glDeleteFramebuffers(1, &readFramebuffer));
}

void CanvasPresenter::KeepCopies(bool on) {
    keepsCopies_ = on;
    copies_.Forget();
}

}  // namespace gl
