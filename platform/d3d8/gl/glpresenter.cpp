// The presenting thread: one frame in flight, a fence per frame, its own context on the window.
#include "platform/d3d8/gl/glpresenter.h"

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glwindowcopy.h"
#include "platform/win32/windowsystem.h"

namespace gl {

namespace {

// Long enough for any frame; a lost context does not hang the thread.
constexpr GLuint64 kFrameTimeoutNs = GLuint64{10} * 1000 * 1000 * 1000;

class ThreadPresenter final : public Presenter {
public:
    ThreadPresenter(SDL_Window* window, void* context, Profile profile, bool showsInWindow, int interval);
    ~ThreadPresenter() override;
    ThreadPresenter(const ThreadPresenter&) = delete;
    ThreadPresenter& operator=(const ThreadPresenter&) = delete;

    void Show(const PresentedFrame& frame) override;
    void WaitUntilShown() override;
    void TakeBackShownImage() override;
    int SwapInterval() override;
    void KeepCopies(bool on) override;
    bool ReadCopy(unsigned framesAgo, picture::ArgbImage* image) override;

private:
    // The lock, taken once no frame is waiting or being shown.
    std::unique_lock<std::mutex> LockWhenIdle();
    void Run();
    // Under the lock: the thread shows a frame, with the lock released meanwhile.
    void Showing(std::unique_lock<std::mutex>& lock, const PresentedFrame& frame, bool again, GLuint readFramebuffer);
    void ShowInWindow(const PresentedFrame& frame, GLuint readFramebuffer);
    void ShowAgain();

    SDL_Window* window_;
    void* context_;  // SDL_GLContext
    const Profile profile_;
    const bool showsInWindow_;
    bool keepsCopies_ = false;  // changed only while no frame is waiting or being shown
    FrameCopies copies_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<PresentedFrame> waiting_;  // handed over, not yet taken by the thread
    std::optional<PresentedFrame> shown_;    // in the window, its texture still unchanged
    bool exposed_ = false;                   // the window wants its picture again
    bool showing_ = false;                   // the thread is showing a frame
    bool stopping_ = false;
    int intervalAsked_;
    std::optional<int> swapIntervalInUse_;  // read back by the thread once set
    int swappedWidth_ = 0, swappedHeight_ = 0;  // the drawable's size at the thread's last swap
    int exposedToken_ = 0;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Presenter> Presenter::ShowingInWindow(SDL_Window* window, void* context, Profile profile,
                                                      int interval) {
    return std::make_unique<ThreadPresenter>(window, context, profile, true, interval);
}

std::unique_ptr<Presenter> Presenter::ReadingBack(SDL_Window* hiddenWindow, void* context, Profile profile) {
    return std::make_unique<ThreadPresenter>(hiddenWindow, context, profile, false, 0);
}

ThreadPresenter::ThreadPresenter(SDL_Window* window, void* context, Profile profile, bool showsInWindow, int interval)
    : window_(window),
      context_(context),
      profile_(profile),
      showsInWindow_(showsInWindow),
      intervalAsked_(interval),
      thread_([this] { Run(); }) {
    // The program's thread may be busy for a while without a frame (start-up builds the show with
    // the loading picture up): the window system says when the window needs its picture again.
    if (showsInWindow_) exposedToken_ = WhenSdlWindowExposed(window_, [this] { ShowAgain(); });
}

ThreadPresenter::~ThreadPresenter() {
    if (exposedToken_ != 0) ForgetSdlWindowExposed(exposedToken_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::unique_lock<std::mutex> ThreadPresenter::LockWhenIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !showing_; });
    return lock;
}

void ThreadPresenter::Show(const PresentedFrame& frame) {
    std::unique_lock<std::mutex> lock = LockWhenIdle();
    waiting_ = frame;
    lock.unlock();
    changed_.notify_all();
}

void ThreadPresenter::WaitUntilShown() { LockWhenIdle(); }

void ThreadPresenter::TakeBackShownImage() {
    std::unique_lock<std::mutex> lock = LockWhenIdle();
    shown_.reset();
}

void ThreadPresenter::ShowAgain() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        exposed_ = true;
    }
    changed_.notify_all();
}

int ThreadPresenter::SwapInterval() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return swapIntervalInUse_.has_value(); });
    return *swapIntervalInUse_;
}

void ThreadPresenter::KeepCopies(bool on) {
    std::unique_lock<std::mutex> lock = LockWhenIdle();
    keepsCopies_ = on;
    copies_.Forget();
}

bool ThreadPresenter::ReadCopy(unsigned framesAgo, picture::ArgbImage* image) {
    std::unique_lock<std::mutex> lock = LockWhenIdle();
    return copies_.Read(framesAgo, image);
}

void ThreadPresenter::Run() {
    SDL_GL_MakeCurrent(window_, context_);
    GLuint readFramebuffer = 0;
    GL_CHECK(glGenFramebuffers(1, &readFramebuffer));
    SDL_GL_SetSwapInterval(intervalAsked_);
    const int intervalInUse = SDL_GL_GetSwapInterval();
    std::unique_lock<std::mutex> lock(mutex_);
    swapIntervalInUse_ = intervalInUse;
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_ || (exposed_ && shown_); });
        if (waiting_) {
            const PresentedFrame frame = *waiting_;
            waiting_.reset();
            Showing(lock, frame, false, readFramebuffer);
        } else if (exposed_ && shown_ && !stopping_) {
            Showing(lock, *shown_, true, readFramebuffer);
        } else {
            break;
        }
    }
    lock.unlock();
    glDeleteFramebuffers(1, &readFramebuffer);
    SDL_GL_MakeCurrent(window_, nullptr);
}

void ThreadPresenter::Showing(std::unique_lock<std::mutex>& lock, const PresentedFrame& frame, bool again,
                              GLuint readFramebuffer) {
    exposed_ = false;
    showing_ = true;
    const bool newInterval = frame.interval != intervalAsked_;
    intervalAsked_ = frame.interval;
    // Never a GL or window-system call under the lock: the window system's error handlers, which
    // such calls may run, take locks of their own.
    lock.unlock();
    int intervalInUse = 0;
    if (newInterval) {
        SDL_GL_SetSwapInterval(frame.interval);
        intervalInUse = SDL_GL_GetSwapInterval();
    }
    if (!again) {
        // The fence comes from the device's context; it was flushed there, so no flush is asked here.
        glClientWaitSync(frame.drawn, 0, kFrameTimeoutNs);
        glDeleteSync(frame.drawn);
        if (keepsCopies_) copies_.Take(readFramebuffer, frame.texture, profile_, frame.width, frame.height);
    }
    if (showsInWindow_) ShowInWindow(frame, readFramebuffer);
    lock.lock();
    if (newInterval) swapIntervalInUse_ = intervalInUse;
    showing_ = false;
    if (showsInWindow_) shown_ = frame;
    changed_.notify_all();
}

void ThreadPresenter::ShowInWindow(const PresentedFrame& frame, GLuint readFramebuffer) {
    if (frame.drawableWidth != swappedWidth_ || frame.drawableHeight != swappedHeight_) {
        // The window's drawable has another size than at the last swap. GL takes a window's new
        // size for its default framebuffer at a swap (Mesa's software rasteriser only then), so
        // a frame drawn now would land in the old size: one black swap first takes the new one.
        ClearWindowToBlack();
        SDL_GL_SwapWindow(window_);
        swappedWidth_ = frame.drawableWidth;
        swappedHeight_ = frame.drawableHeight;
    }
    CopyImageIntoWindow(readFramebuffer, frame.texture, frame.width, frame.height, frame.drawableWidth,
                        frame.drawableHeight);
    SDL_GL_SwapWindow(window_);
}

}  // namespace gl
