// Windows in the page: each window's client area is the page's canvas (the program has one
// window), sized to the client size; the canvas is placed on the page by picture::Letterbox, the
// rule every other place that shows the picture follows (the page's own pictures keep to it by
// CSS's "contain", the same largest centred rectangle).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/win32/canvaswindow.h"
#include "platform/win32/windowsystem.h"

namespace windowsystem {
namespace {

void SizeCanvas(const RECT& client) {
    emscripten_set_canvas_element_size(CanvasSelector, Width(client), Height(client));
}

int fixedWidth = 0, fixedHeight = 0;

// The canvas's parent in device pixels, and the device pixel ratio.
EM_JS(void, ReadCanvasArea, (const char* selector, int* size, double* ratio), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const area = canvas && canvas.parentElement;
    const scale = globalThis.devicePixelRatio || 1;
    HEAP32[size >> 2] = area ? Math.round(area.clientWidth * scale) : 0;
    HEAP32[(size >> 2) + 1] = area ? Math.round(area.clientHeight * scale) : 0;
    HEAPF64[ratio >> 3] = scale;
});

// Whether the page's WebGL draws in software: the renderer's name, from a context of its own.
EM_JS(int, RendersInSoftware, (), {
    if (Module.rendersInSoftware === undefined) {
        let name = "";
        try {
            const gl = document.createElement("canvas").getContext("webgl2");
            const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
            name = gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : "";
            const lose = gl && gl.getExtension("WEBGL_lose_context");
            if (lose) lose.loseContext();
        } catch (error) {
        }
        Module.rendersInSoftware = /swiftshader|llvmpipe|softpipe|software|basic render/i.test(name);
    }
    return Module.rendersInSoftware ? 1 : 0;
});

EM_JS(void, SetCanvasPlace, (const char* selector, double left, double top, double width, double height), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    canvas.style.left = left + "px";
    canvas.style.top = top + "px";
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
});

}  // namespace

CanvasPlace ChooseCanvasPlace() {
    int area[2] = {0, 0};
    CanvasPlace place;
    ReadCanvasArea(CanvasSelector, area, &place.devicePixelRatio);
    place.shown = picture::Letterbox(area[0], area[1]);
    if (fixedWidth > 0 && fixedHeight > 0) {
        place.backBufferWidth = fixedWidth;
        place.backBufferHeight = fixedHeight;
    } else {
        const long long most = RendersInSoftware() ? SoftwareCanvasPixels : HardwareCanvasPixels;
        const picture::PictureRect drawn = picture::AtMostPixels(place.shown, most);
        // The smallest screens still get the show's smallest mode's detail.
        place.backBufferWidth = std::max(drawn.width, 320);
        place.backBufferHeight = std::max(drawn.height, 240);
    }
    return place;
}

void PlaceCanvas(const CanvasPlace& place) {
    const double scale = place.devicePixelRatio;
    SetCanvasPlace(CanvasSelector, place.shown.x / scale, place.shown.y / scale, place.shown.width / scale,
                   place.shown.height / scale);
}

void FixCanvasBackBuffer(int width, int height) {
    fixedWidth = width;
    fixedHeight = height;
}

// The GL context finds the canvas by itself, so the window's handle stands for its surface.
bool OpenSurface(HWND handle, Window& w, LPCSTR, DWORD) {
    w.sdl = reinterpret_cast<SDL_Window*>(handle);
    SizeCanvas(w.client);
    return true;
}

void PlaceSurface(Window& w, bool, bool resized) {
    if (resized) {
        SizeCanvas(w.client);
    }
}

void CloseSurface(Window&) {}

HWND FocusWindow() {
    return FindLiveWindow([](const Window&) { return true; });
}

}  // namespace windowsystem

// The page is always a real display.
bool EnsureSdlVideo() { return true; }
bool HasRealDisplay() { return true; }

// The page's canvas stays for the page's life.
bool IsSdlWindowLost(SDL_Window*) { return false; }

// Only the viewer's own gesture may take the page to full screen (the page offers it); the canvas
// keeps the size the program gives it, and the page places it.
void CoverDisplayWithSdlWindow(SDL_Window*, bool) {}
