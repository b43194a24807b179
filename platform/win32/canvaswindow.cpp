// Windows in the page: each window's client area is the page's canvas (the program has one
// window), sized to the client size; where the canvas sits on the page is the page's business.
#include <emscripten/html5.h>

#include "platform/win32/canvaswindow.h"
#include "platform/win32/windowsystem.h"

namespace windowsystem {
namespace {

void SizeCanvas(const RECT& client) {
    emscripten_set_canvas_element_size(CanvasSelector, Width(client), Height(client));
}

}  // namespace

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
