// A window's pixels as the X server holds them, for tests on a real X server (xvfb-run): what a
// device's Present put on the screen, not what the device thinks it presented.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

#include "platform/win32/windows.h"
#include "platform/win32/windowsystem.h"

// X11's headers define macros (None, Bool, Status) that clash with names above: last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The top-left width x height pixels of the window's client area as 0xRRGGBB, row by row; empty
// when the server gives none.
inline std::vector<DWORD> ReadWindow(HWND window, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    std::vector<DWORD> pixels;
    if (!SDL_GetWindowWMInfo(GetSdlWindow(window), &info)) return pixels;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(static_cast<DWORD>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}
