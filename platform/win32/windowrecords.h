// Internal to the window-system stand-ins: the records behind windows, kept the same way in both
// builds (window.cpp), and the surface beneath each window's client area that each build gives
// its own way (an SDL window natively, the page's canvas in the browser).
#pragma once

#include <functional>

#include "platform/win32/windowqueue.h"

namespace windowsystem {

struct Window {
    SDL_Window* sdl = nullptr;  // what shows the client area, as the GL context finds it
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0;
    bool hasMenu = false;
    RECT client{};  // the client area in screen coordinates, which is where the surface sits
    bool needsPaint = false;
    bool destroying = false;
};

Window* FindWindowRecord(HWND window);
// The first window not being destroyed for which `match` holds, or null.
HWND FindLiveWindow(const std::function<bool(const Window&)>& match);

// The window system's side of a window's life (sdlwindow.cpp natively, canvaswindow.cpp in the browser).
// Gives `w` the surface of its client area (sets w.sdl); false when there is none to give.
bool OpenSurface(HWND handle, Window& w, LPCSTR title, DWORD exStyle);
// Follows a change of w.client: its position, its size or both.
void PlaceSurface(Window& w, bool moved, bool resized);
// The window goes; everyone who asked has been told.
void CloseSurface(Window& w);

}  // namespace windowsystem
