// A GL context owned by one device, desktop OpenGL 4.5 core or OpenGL ES 3.0 (glprofile.h), on a
// hidden window of its own, optionally forced onto Mesa's software rasteriser. A device that
// presents into the application's window also gets a second context on that window sharing its
// objects, for the thread that shows the frames (see glpresenter.h). SDL2 + epoxy (glcontext.cpp).
// In the browser (glcontext_web.cpp) a WebGL2 context (the ES profile) on the page's
// canvas, or on a hidden canvas of its own when offscreen: there the one context both draws and
// presents, since the page has no threads to present from.
#pragma once

#include <memory>

#include "platform/d3d8/gl/glprofile.h"
#include "platform/d3d8/model/caps.h"

struct SDL_Window;

namespace gl {

// The limits of the current context, made for `profile`, as a device reports them.
d3d8::DeviceLimits ReadContextLimits(Profile profile);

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
    const d3d8::DeviceLimits& Limits() const { return limits_; }
    // The window to present into and the context (SDL_GLContext) for presenting there, current on
    // no thread natively; null for an offscreen device.
    SDL_Window* PresentWindow() const { return presentWindow_; }
    void* PresentContext() const { return presentContext_; }
    // Size of the present window's drawable area in pixels.
    void DrawableSize(int* width, int* height) const;
    // For an offscreen device whose frames are read back: a context sharing this one's objects on
    // a hidden window of its own, current on no thread, made on the first call (this context
    // current again afterwards); false when there can be none. The browser has no threads: there
    // the reader is this context itself.
    bool MakeReaderContext();
    SDL_Window* ReaderWindow() const;
    void* ReaderContext() const;

private:
    Context();

    SDL_Window* window_ = nullptr;  // natively hidden, the context's own; the canvas's in the browser
    void* context_ = nullptr;       // SDL's GL context; the WebGL context's handle in the browser
    SDL_Window* presentWindow_ = nullptr;
    void* presentContext_ = nullptr;  // SDL's GL context; in the browser context_ itself
    gl::Profile profile_ = Profile::Desktop;
    d3d8::DeviceLimits limits_;
    // What only one build's context keeps: natively the reader's hidden window and context
    // (glcontext.cpp), in the browser an offscreen context's own canvas (glcontext_web.cpp).
    struct Own;
    std::unique_ptr<Own> own_;
};

}  // namespace gl
