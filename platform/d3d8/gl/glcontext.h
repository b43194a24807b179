// A GL context owned by one device, desktop OpenGL 4.5 core or OpenGL ES 3.0 (glprofile.h): on a
// hidden window of its own (offscreen) or on the application's window, optionally forced onto
// Mesa's software rasteriser. SDL2 + epoxy.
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
    // window: the window to present into, or null for an offscreen context.
    // software: force Mesa's software rasteriser (the REF device).
    // The profile is ProfileFromEnvironment()'s.
    static std::unique_ptr<Context> Create(SDL_Window* window, bool software);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes this context current on the calling thread unless it already is.
    void MakeCurrent();
    bool Offscreen() const { return ownsWindow_; }
    gl::Profile Profile() const { return profile_; }
    bool Es() const { return profile_ == Profile::Es3; }
    SDL_Window* Window() const { return window_; }
    const ContextLimits& Limits() const { return limits_; }
    // Size of the window's drawable area in pixels (the offscreen window's is meaningless).
    void DrawableSize(int* width, int* height) const;
    void SwapBuffers();

private:
    Context() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownsWindow_ = false;
    gl::Profile profile_ = Profile::Desktop;
    ContextLimits limits_;
};

}  // namespace gl
