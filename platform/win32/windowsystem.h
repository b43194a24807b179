// What other platform code needs from the window-system stand-in beyond the Windows calls: the
// one SDL video initialisation, the window tools and tests show frames in, the SDL window behind
// a window handle, and a view of DefWindowProc for tests. Engine code has no business here.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win32/windows.h"

struct SDL_Window;

// Initialises SDL's video subsystem once per process (later calls only report the result). With
// no display SDL settles on its offscreen driver by itself. Returns false if SDL cannot start.
bool EnsureSdlVideo();
// The same for any SDL subsystem (SDL_INIT_AUDIO ...), with the process-wide hints applied first.
bool EnsureSdlSubsystem(std::uint32_t sdlInitFlags);
// The process-wide hints alone, for code that starts an SDL subsystem itself: SDL keeps its
// signal handlers out, and with no display server to reach it goes straight to offscreen.
void ApplySdlProcessHints();
// Starts SDL's audio subsystem once for the whole process, so that opening a sound device later
// is quick; EnsureSdlVideo does it at the process's first SDL start. The driver is chosen now:
// set SDL_AUDIODRIVER before. Failure is silent here and shows when a device is opened.
void PrepareSdlAudio();
// True when windows are real (an X11 or Wayland display), false on SDL's offscreen driver.
bool HasRealDisplay();

// A tool's or a test's window for its device's frames: visible, borderless, width x height at the
// top left, its procedure DefWindowProc (which destroys it on WM_CLOSE); null without a real
// display, where the device then draws offscreen.
HWND OpenToolWindow(const char* title, int width, int height);

// The SDL window that shows the client area of `window`; null for no such window. It is
// created with SDL_WINDOW_OPENGL. The stand-in owns it and reads its events: nobody else may
// take events from SDL's queue.
SDL_Window* GetSdlWindow(HWND window);

// Calls `handler` when the SDL window `sdlWindow` is about to be destroyed (in DestroyWindow, after
// WM_DESTROY), so that code drawing into it from a thread of its own stops first. Returns a
// token for ForgetSdlWindowGoing, to call when the handler's owner goes before the window.
int WhenSdlWindowGoes(SDL_Window* sdlWindow, std::function<void()> handler);
void ForgetSdlWindowGoing(int token);

// True when the display has taken `sdlWindow` away: destroyed by another client, or on a lost
// connection (asked of the window system now). Its window closes at the next message taken.
bool IsSdlWindowLost(SDL_Window* sdlWindow);

// Has `sdlWindow` cover its display at the display's own size (the desktop's full screen: no
// change of the display's mode), or gives it back its size as a window.
void CoverDisplayWithSdlWindow(SDL_Window* sdlWindow, bool cover);

// Calls `handler` when the window system exposes `sdlWindow` (part of it must be drawn again),
// from a thread of the window system's own, so also while the program's thread reads no events.
// The handler must not call back into the window system. Returns a token for
// ForgetSdlWindowExposed, after which the handler is not running and is not called again.
int WhenSdlWindowExposed(SDL_Window* sdlWindow, std::function<void()> handler);
void ForgetSdlWindowExposed(int token);

// Called with every message that reaches DefWindowProc, before it acts. Null removes it.
using DefWindowProcObserver = std::function<void(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;
void SetDefWindowProcObserver(DefWindowProcObserver observer);
