// Internal to the browser's window-system stand-in: the page's canvas behind every window.
#pragma once

#include "platform/win32/windowrecords.h"

namespace windowsystem {

// The CSS selector of the page's canvas: the client area of the program's window.
constexpr const char* CanvasSelector = "#canvas";

// The live window that receives the page's key events (the first one), or null.
HWND FocusWindow();

}  // namespace windowsystem
