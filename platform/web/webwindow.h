// Internal to the browser's window-system stand-in: the page's canvas behind every window.
#pragma once

#include "platform/win32/windowqueue.h"

namespace windowsystem {

// The CSS selector of the page's canvas: the client area of the program's window.
constexpr const char* CanvasSelector = "#canvas";

struct Window {
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0;
    bool hasMenu = false;
    RECT client{};  // the client area; its size is the canvas's drawing-buffer size
    bool needsPaint = false;
    bool destroying = false;
};

Window* FindWindowRecord(HWND window);
// The live window that receives the page's key events (the first one), or null.
HWND FocusWindow();

}  // namespace windowsystem
