// Internal to the window-system stand-in: the records behind classes and windows and the links
// between its source files. Only platform/win32 includes this (it brings in SDL).
#pragma once

#include <SDL.h>

#include <string>

#include "platform/win32/windows.h"

namespace windowsystem {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
};

// The class registered under `name` (compared without regard to case), or null.
const WindowClass* FindClass(LPCSTR name);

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
// The first window (of `filter`, or any when null) that waits for WM_PAINT, or null.
HWND NextWindowNeedingPaint(HWND filter);

// Takes every event from SDL's queue and posts the messages they stand for.
void TranslateSdlEvents();
// The last cursor position seen, in screen coordinates.
POINT LastCursorPosition();
// Windows' virtual-key code for an SDL key, or 0 for a key that has none here.
WPARAM VirtualKeyOf(const SDL_Keysym& key);
// Drops every queued message addressed to a window that is going away.
void ForgetMessagesOf(HWND window);

}  // namespace windowsystem
