// Context creation over SDL2: GL attributes, the hidden window of offscreen contexts, the
// software-rasteriser switch of the REF device and the limits read once per context.
#include "platform/d3d8/gl/glcontext.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/win32/windowsystem.h"

namespace gl {

void CheckErrors(const char* callText, const char* file, int line) {
    bool failed = false;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "%s:%d: GL error 0x%04X after %s\n", file, line, error, callText);
        failed = true;
    }
    if (failed) {
        std::abort();
    }
}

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

ContextLimits ReadLimits(Profile profile) {
    ContextLimits limits;
    GLint samples = 0;
    GLint textureSize = 0;
    GLfloat pointRange[2] = {1.0f, 1.0f};
    GL_CHECK(glGetIntegerv(GL_MAX_SAMPLES, &samples));
    GL_CHECK(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize));
    // ES has only the aliased range (points are never smoothed there); desktop core only the other.
    GL_CHECK(glGetFloatv(profile == Profile::Es3 ? GL_ALIASED_POINT_SIZE_RANGE : GL_POINT_SIZE_RANGE, pointRange));
    limits.maxSamples = samples;
    limits.maxTextureSize = textureSize;
    limits.maxPointSize = pointRange[1];
    return limits;
}

}  // namespace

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
    if (window == nullptr) {
        window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            return nullptr;
        }
        context->ownsWindow_ = true;
    }
    context->window_ = window;
    context->context_ = SDL_GL_CreateContext(window);
    if (context->context_ == nullptr) return nullptr;
    const bool es = context->profile_ == Profile::Es3;
    if (epoxy_is_desktop_gl() == es || epoxy_gl_version() < (es ? 30 : 45)) return nullptr;
    context->limits_ = ReadLimits(context->profile_);
    return context;
}

Context::~Context() {
    if (context_ != nullptr) {
        if (SDL_GL_GetCurrentContext() == context_) {
            SDL_GL_MakeCurrent(nullptr, nullptr);
        }
        SDL_GL_DeleteContext(context_);
    }
    if (ownsWindow_ && window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

void Context::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_) {
        SDL_GL_MakeCurrent(window_, context_);
    }
}

void Context::DrawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(window_, width, height);
}

void Context::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace gl
