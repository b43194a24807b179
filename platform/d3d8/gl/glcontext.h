// A GL context owned by one device, desktop OpenGL 4.5 core or OpenGL ES 3.0 (glprofile.h), on a
// hidden window of its own, optionally forced onto Mesa's software rasteriser. A device that
// presents into the application's window also gets a second context on that window sharing its
// objects, for the thread that shows the frames (see glpresenter.h). SDL2 + epoxy.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/d3d8/gl/glprofile.h"

namespace gl {

struct ContextLimits {
    int maxSamples = 0;
    float maxPointSize = 1.0f;
    int maxTextureSize = 0;
};

class Context {
public:
    // window: the window to present into, or null for an offscreen device.
    // software: force Mesa's software rasteriser (the REF device).
    // The profile is ProfileFromEnvironment()'s.
    static std::unique_ptr<Context> Create(SDL_Window* window, bool software);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes this context current on the calling thread unless it already is.
    void MakeCurrent();
    bool Offscreen() const { return presentWindow_ == nullptr; }
    gl::Profile Profile() const { return profile_; }
    bool Es() const { return profile_ == Profile::Es3; }
    const ContextLimits& Limits() const { return limits_; }
    // The window to present into and the context for presenting there, current on no thread;
    // null for an offscreen device.
    SDL_Window* PresentWindow() const { return presentWindow_; }
    SDL_GLContext PresentContext() const { return presentContext_; }
    // Size of the present window's drawable area in pixels.
    void DrawableSize(int* width, int* height) const;

private:
    Context() = default;

    SDL_Window* window_ = nullptr;  // hidden, the context's own
    SDL_GLContext context_ = nullptr;
    SDL_Window* presentWindow_ = nullptr;
    SDL_GLContext presentContext_ = nullptr;
    gl::Profile profile_ = Profile::Desktop;
    ContextLimits limits_;
};

}  // namespace gl
