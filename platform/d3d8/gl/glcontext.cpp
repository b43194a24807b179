// Context creation over SDL2: GL attributes, the hidden window of offscreen contexts, the
// software-rasteriser switch of the REF device and the limits read once per context.
#include "platform/d3d8/gl/glcontext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/win32/windowsystem.h"

namespace gl {

namespace {

// Sets an environment variable for the lifetime of the object and restores it afterwards:
// Mesa reads its driver choice when a context is created, so the REF switch must not leak into
// later HAL devices.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

void SetContextAttributes(Profile profile) {
    const bool es = profile == Profile::Es3;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, es ? 3 : 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Rendering happens in framebuffer objects and the window only receives the finished image,
    // but the attributes must match those the window system creates its windows with (X11
    // picks a window's visual from them).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

}  // namespace

struct Context::Own {
    SDL_Window* readerWindow = nullptr;
    void* readerContext = nullptr;  // SDL_GLContext
};

Context::Context() : own_(std::make_unique<Own>()) {}

SDL_Window* Context::ReaderWindow() const { return own_->readerWindow; }

void* Context::ReaderContext() const { return own_->readerContext; }

std::unique_ptr<Context> Context::Create(SDL_Window* window, bool software) {
    std::unique_ptr<Context> context(new Context());
    // Mesa chooses its driver when the GL library or the first context is set up, so the
    // switch covers both (it cannot turn a process that already drew in hardware to software).
    std::optional<ScopedEnv> forceSoftware;
    std::optional<ScopedEnv> forceLlvmpipe;
    if (software) {
        forceSoftware.emplace("LIBGL_ALWAYS_SOFTWARE", "1");
        forceLlvmpipe.emplace("GALLIUM_DRIVER", "llvmpipe");
    }
    if (!EnsureSdlVideo()) {
        return nullptr;
    }
    context->profile_ = ProfileFromEnvironment();
    // Before the library is loaded: SDL picks GLX or EGL by the profile asked for.
    SetContextAttributes(context->profile_);
    // SDL unloads the GL library with the last GL window; one load of our own keeps it for the
    // process, so offscreen devices do not reload the driver one after another.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) {
        return nullptr;
    }
    // Drawing happens in framebuffer objects only, so the device's context lives on a hidden
    // window of its own; the present window gets a context of its own, used by one thread.
    context->window_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (context->window_ == nullptr) {
        return nullptr;
    }
    context->context_ = SDL_GL_CreateContext(context->window_);
    if (context->context_ == nullptr) return nullptr;
    const bool es = context->profile_ == Profile::Es3;
    if (epoxy_is_desktop_gl() == es || epoxy_gl_version() < (es ? 30 : 45)) return nullptr;
    context->limits_ = ReadContextLimits(context->profile_);
    if (window != nullptr) {
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        context->presentContext_ = SDL_GL_CreateContext(window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (context->presentContext_ == nullptr) {
            return nullptr;
        }
        context->presentWindow_ = window;
        // Creation made the new context current here; it belongs to the presenting thread.
        SDL_GL_MakeCurrent(context->window_, context->context_);
    }
    return context;
}

bool Context::MakeReaderContext() {
    if (own_->readerContext != nullptr) return true;
    MakeCurrent();
    // Another device may have been made since, with other attributes.
    SetContextAttributes(profile_);
    if (own_->readerWindow == nullptr) own_->readerWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (own_->readerWindow == nullptr) return false;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    own_->readerContext = SDL_GL_CreateContext(own_->readerWindow);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window_, context_);
    return own_->readerContext != nullptr;
}

Context::~Context() {
    if (presentContext_ != nullptr) {
        SDL_GL_DeleteContext(presentContext_);
    }
    if (own_->readerContext != nullptr) {
        SDL_GL_DeleteContext(own_->readerContext);
    }
    if (own_->readerWindow != nullptr) {
        SDL_DestroyWindow(own_->readerWindow);
    }
    if (context_ != nullptr) {
        if (SDL_GL_GetCurrentContext() == context_) {
            SDL_GL_MakeCurrent(nullptr, nullptr);
        }
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

void Context::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_) {
        SDL_GL_MakeCurrent(window_, context_);
    }
}

void Context::DrawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(presentWindow_, width, height);
}

}  // namespace gl
