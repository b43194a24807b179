// Internal to the SDL window-system stand-in: the records behind windows and the links between
// its source files. Only platform/win32 includes this (it brings in SDL).
#pragma once

#include <SDL.h>

#include "platform/win32/windowqueue.h"

namespace windowsystem {

struct Window {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0;
    bool hasMenu = false;
    RECT client{};  // the client area in screen coordinates, which is where the SDL window sits
    bool needsPaint = false;
    bool destroying = false;
};

Window* FindWindowRecord(HWND window);
// The window whose SDL window has this id; `handle` receives its handle.
Window* FindWindowBySdlId(Uint32 sdlId, HWND* handle);
// Windows' virtual-key code for an SDL key, or 0 for a key that has none here.
WPARAM VirtualKeyOf(const SDL_Keysym& key);

}  // namespace windowsystem
