#include "platform/d3d8/gl/glpresenter.h"

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/d3d8/gl/glcheck.h"

namespace gl {

namespace {

// Long enough for any frame; a lost context does not hang the thread.
constexpr GLuint64 kFrameTimeoutNs = GLuint64{10} * 1000 * 1000 * 1000;

class ThreadPresenter final : public Presenter {
public:
    ThreadPresenter(SDL_Window* window, void* context, Profile profile, int swapInterval, bool showsInWindow);
    ~ThreadPresenter() override;
    ThreadPresenter(const ThreadPresenter&) = delete;
    ThreadPresenter& operator=(const ThreadPresenter&) = delete;

    void Show(GLuint texture, GLsync drawn, int width, int height, int drawableWidth, int drawableHeight) override;
    void WaitUntilShown() override;
    int SwapInterval() override;
    void KeepCopies(bool on) override;
    bool ReadCopy(unsigned framesAgo, picture::ArgbImage* image) override;

private:
    struct Frame {
        GLuint texture;
        GLsync drawn;
        int width, height, drawableWidth, drawableHeight;
    };
    void Run();
    void ShowInWindow(const Frame& frame, GLuint readFramebuffer);

    SDL_Window* window_;
    void* context_;  // SDL_GLContext
    const Profile profile_;
    const bool showsInWindow_;
    bool keepsCopies_ = false;  // changed only while no frame is waiting or being shown
    FrameCopies copies_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Frame> waiting_;  // handed over, not yet taken by the thread
    bool showing_ = false;          // the thread is showing a frame
    bool stopping_ = false;
    const int swapIntervalAsked_;
    std::optional<int> swapIntervalInUse_;  // read back by the thread once set
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Presenter> Presenter::Create(SDL_Window* window, void* context, Profile profile, int swapInterval,
                                             bool showsInWindow) {
    return std::make_unique<ThreadPresenter>(window, context, profile, swapInterval, showsInWindow);
}

ThreadPresenter::ThreadPresenter(SDL_Window* window, void* context, Profile profile, int swapInterval, bool showsInWindow)
    : window_(window),
      context_(context),
      profile_(profile),
      showsInWindow_(showsInWindow),
      swapIntervalAsked_(showsInWindow ? swapInterval : 0),
      thread_([this] { Run(); }) {}

ThreadPresenter::~ThreadPresenter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ThreadPresenter::Show(GLuint texture, GLsync drawn, int width, int height, int drawableWidth, int drawableHeight) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !showing_; });
    waiting_ = Frame{texture, drawn, width, height, drawableWidth, drawableHeight};
    lock.unlock();
    changed_.notify_all();
}

void ThreadPresenter::WaitUntilShown() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !showing_; });
}

int ThreadPresenter::SwapInterval() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return swapIntervalInUse_.has_value(); });
    return *swapIntervalInUse_;
}

void ThreadPresenter::KeepCopies(bool on) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !showing_; });
    keepsCopies_ = on;
    copies_.Forget();
}

bool ThreadPresenter::ReadCopy(unsigned framesAgo, picture::ArgbImage* image) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !showing_; });
    return copies_.Read(framesAgo, image);
}

void ThreadPresenter::Run() {
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(swapIntervalAsked_);
    const int inUse = SDL_GL_GetSwapInterval();
    GLuint readFramebuffer = 0;
    GL_CHECK(glGenFramebuffers(1, &readFramebuffer));
    std::unique_lock<std::mutex> lock(mutex_);
    swapIntervalInUse_ = inUse;
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) break;
        const Frame frame = *waiting_;
        waiting_.reset();
        showing_ = true;
        lock.unlock();
        ShowInWindow(frame, readFramebuffer);
        lock.lock();
        showing_ = false;
        changed_.notify_all();
    }
    lock.unlock();
    glDeleteFramebuffers(1, &readFramebuffer);
    SDL_GL_MakeCurrent(window_, nullptr);
}

void ThreadPresenter::ShowInWindow(const Frame& frame, GLuint readFramebuffer) {
    // The fence comes from the device's context; it was flushed there, so no flush is asked here.
    glClientWaitSync(frame.drawn, 0, kFrameTimeoutNs);
    glDeleteSync(frame.drawn);
    if (keepsCopies_) copies_.Take(readFramebuffer, frame.texture, profile_, frame.width, frame.height);
    if (!showsInWindow_) return;
    CopyImageIntoWindow(readFramebuffer, frame.texture, frame.width, frame.height, frame.drawableWidth,
                        frame.drawableHeight);
    SDL_GL_SwapWindow(window_);
}

}  // namespace gl
