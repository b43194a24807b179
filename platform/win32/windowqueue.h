// Internal to the window-system stand-ins: what the message queue and the class registry need from
// the window system beneath them (SDL2 natively, the page in the browser). No window-system
// headers here, so both builds share messagequeue.cpp, windowclass.cpp and windowframe.cpp.
#pragma once

#include <string>

#include "platform/win32/windows.h"

struct SDL_Window;

namespace windowsystem {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
};

// The class registered under `name` (compared without regard to case), or null.
const WindowClass* FindClass(LPCSTR name);

// True while `window` is a live window of this thread.
bool WindowExists(HWND window);
// The first window (of `filter`, or any when null) that waits for WM_PAINT, or null.
HWND NextWindowNeedingPaint(HWND filter);
// Takes every event the window system has for us and posts the messages they stand for.
void TranslateWindowSystemEvents();
// Waits up to `milliseconds` for the window system to have an event (GetMessage's wait).
void WaitForWindowSystemEvents(DWORD milliseconds);
// A message's time stamp: milliseconds since the window system started.
DWORD MessageTime();
// The last cursor position seen, in screen coordinates.
POINT LastCursorPosition();
// Drops every queued message addressed to a window that is going away.
void ForgetMessagesOf(HWND window);

// The frame around a client area: sizes in pixels of each side. It exists only in the rectangles
// reported (GetWindowRect, AdjustWindowRectEx), so a window sized by its frame gets exactly the
// client size it asks for.
struct Frame {
    LONG left, top, right, bottom;
};
Frame FrameOf(DWORD style, bool menu);
// The client area of an outer rectangle, at least one pixel each way.
RECT ClientOf(int x, int y, int width, int height, DWORD style, bool menu);
inline LONG Width(const RECT& r) { return r.right - r.left; }
inline LONG Height(const RECT& r) { return r.bottom - r.top; }

// Runs the handlers WhenSdlWindowGoes registered for `sdlWindow` (windowgoing.cpp); DestroyWindow
// calls it after WM_DESTROY, before the window goes.
void TellSdlWindowGoing(SDL_Window* sdlWindow);

}  // namespace windowsystem
