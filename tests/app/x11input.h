// Input as a user gives it on a real X server, for tests that run under xvfb-run: a key press
// through XTest and the close request a window manager sends for the close box.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/win32/windows.h"
#include "platform/win32/windowsystem.h"

inline SDL_SysWMinfo X11Info(HWND window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(GetSdlWindow(window), &info);
    return info;
}

inline void PressEscape(HWND window) {
    Display* display = X11Info(window).info.x11.display;
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    XFlush(display);
}

// What a window manager sends when the user clicks the close box.
inline void SendDeleteWindow(HWND window) {
    const SDL_SysWMinfo info = X11Info(window);
    Display* display = info.info.x11.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, info.info.x11.window, False, NoEventMask, &e);
    XFlush(display);
}
