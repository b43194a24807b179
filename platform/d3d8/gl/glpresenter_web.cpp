// Presenting in the browser, which has no thread to present from: the device's own context is the
// page canvas's, so Show copies the frame into the canvas at once, on the calling thread, and the
// browser shows the canvas when the animation frame ends. Nothing waits for the display here; the
// browser paces the frames by its animation frames.
#include <epoxy/gl.h>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glpresenter.h"
#include "platform/d3d8/gl/glwindowcopy.h"

namespace gl {

namespace {

class CanvasPresenter final : public Presenter {
public:
    CanvasPresenter(Profile profile, bool showsInWindow) : profile_(profile), showsInWindow_(showsInWindow) {}

    void Show(const PresentedFrame& frame) override;
    void WaitUntilShown() override {}
    void TakeBackShownImage() override {}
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

// The window and context are the device's own here: there is nothing to make current. The
// browser shows the canvas again by itself when the page needs it, and paces the frames.
std::unique_ptr<Presenter> Presenter::ShowingInWindow(SDL_Window*, void*, Profile profile, int) {
    return std::make_unique<CanvasPresenter>(profile, true);
}

std::unique_ptr<Presenter> Presenter::ReadingBack(SDL_Window*, void*, Profile profile) {
    return std::make_unique<CanvasPresenter>(profile, false);
}

void CanvasPresenter::Show(const PresentedFrame& frame) {
    // The same context drew the frame: its commands come first, so the fence has nothing to add.
    glDeleteSync(frame.drawn);
    GLuint readFramebuffer = 0;
    GL_CHECK(glGenFramebuffers(1, &readFramebuffer));
    // The device keeps track of the framebuffer it draws into: leave that one bound.
    GLint deviceFramebuffer = 0;
    GL_CHECK(glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &deviceFramebuffer));
    if (keepsCopies_) copies_.Take(readFramebuffer, frame.texture, profile_, frame.width, frame.height);
    if (showsInWindow_) {
        CopyImageIntoWindow(readFramebuffer, frame.texture, frame.width, frame.height, frame.drawableWidth,
                            frame.drawableHeight);
    }
    GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(deviceFramebuffer)));
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    GL_CHECK(glDeleteFramebuffers(1, &readFramebuffer));
}

void CanvasPresenter::KeepCopies(bool on) {
    keepsCopies_ = on;
    copies_.Forget();
}

}  // namespace gl
