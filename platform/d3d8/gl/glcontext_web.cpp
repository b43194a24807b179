// The GL backend's context in the browser: WebGL2 (OpenGL ES 3.0) through emscripten. A device
// with a window draws on the page's canvas; an offscreen one (the limits query) on a hidden canvas
// of its own. The page has no threads to present from, so the one context both draws and presents
// (glpresenter.cpp here copies each frame into the canvas at once); the browser shows the canvas
// after each animation frame. There is no software switch: the browser picks its own rasteriser.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glcontext.h"
#include "platform/win32/canvaswindow.h"

namespace gl {
namespace {

EM_JS(void, AddHiddenCanvas, (const char* id), {
    const canvas = document.createElement("canvas");
    canvas.id = UTF8ToString(id);
    canvas.width = canvas.height = 1;
    canvas.style.display = "none";
    document.body.appendChild(canvas);
});

EM_JS(void, RemoveCanvas, (const char* id), {
    const canvas = document.getElementById(UTF8ToString(id));
    if (canvas) canvas.remove();
});

}  // namespace

struct Context::Own {
    std::string hiddenCanvas;  // the id of an offscreen context's own canvas
};

Context::Context() : own_(std::make_unique<Own>()) {}

std::unique_ptr<Context> Context::Create(SDL_Window* window, bool) {
    std::unique_ptr<Context> context(new Context());
    static int hiddenCount = 0;
    std::string target = windowsystem::CanvasSelector;
    std::string hiddenId;
    if (window == nullptr) {
        hiddenId = "ostrel-hidden-" + std::to_string(++hiddenCount);
        AddHiddenCanvas(hiddenId.c_str());
        target = "#" + hiddenId;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Rendering happens in framebuffer objects; the canvas only receives the finished image.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(target.c_str(), &attributes);
    if (handle <= 0) {
        if (!hiddenId.empty()) RemoveCanvas(hiddenId.c_str());
        return nullptr;
    }
    context->context_ = reinterpret_cast<void*>(handle);
    context->profile_ = Profile::Es3;
    context->window_ = window;
    context->presentWindow_ = window;
    if (window != nullptr) context->presentContext_ = context->context_;
    context->own_->hiddenCanvas = hiddenId;
    emscripten_webgl_make_context_current(handle);
    // What WebGL2 offers beyond ES 3.0 that the backend asks for by name (anisotropic filtering).
    emscripten_webgl_enable_extension(handle, "EXT_texture_filter_anisotropic");
    context->limits_ = ReadContextLimits(context->profile_);
    return context;
}

Context::~Context() {
    const auto handle = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_));
    if (handle > 0) {
        if (emscripten_webgl_get_current_context() == handle) emscripten_webgl_make_context_current(0);
        emscripten_webgl_destroy_context(handle);
    }
    if (!own_->hiddenCanvas.empty()) RemoveCanvas(own_->hiddenCanvas.c_str());
}

void Context::MakeCurrent() {
    const auto handle = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_));
    if (emscripten_webgl_get_current_context() != handle) emscripten_webgl_make_context_current(handle);
}

void Context::DrawableSize(int* width, int* height) const {
    const std::string target = own_->hiddenCanvas.empty() ? windowsystem::CanvasSelector : "#" + own_->hiddenCanvas;
    emscripten_get_canvas_element_size(target.c_str(), width, height);
}

// The page has no threads: the device's own context reads its frames back, as it presents them.
bool Context::MakeReaderContext() { return true; }

SDL_Window* Context::ReaderWindow() const { return window_; }

void* Context::ReaderContext() const { return context_; }

}  // namespace gl
