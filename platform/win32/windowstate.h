// Internal to the SDL window-system stand-in: links between its source files. Only platform/win32
// includes this (it brings in SDL).
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/win32/windowrecords.h"

namespace windowsystem {

// The window whose SDL window has this id; `handle` receives its handle.
Window* FindWindowBySdlId(Uint32 sdlId, HWND* handle);
// Windows' virtual-key code for an SDL key, or 0 for a key that has none here.
WPARAM VirtualKeyOf(const SDL_Keysym& key);

// The X server beneath SDL's x11 driver (x11display.cpp); nothing on other drivers. A window
// record's SDL window is watched from its creation to its destruction.
void WatchX11Window(SDL_Window* sdl);
// True when the window was lost (see TakeLostX11Windows): nothing may be asked of it any more.
bool ForgetX11Window(SDL_Window* sdl);
// Waits, at most `milliseconds`, until the X server reports the window's size as width x height.
void WaitForX11WindowSize(SDL_Window* sdl, int width, int height, Uint32 milliseconds);
// After a request to a window manager (full screen and back): waits, at most 200 ms, for the
// window to take the size width x height, and places it at x, y with that size itself when nothing
// did (no window manager to do it).
void PlaceX11WindowUnlessDone(SDL_Window* sdl, int x, int y, int width, int height);
// The watched windows lost since the last call: destroyed by another client, or on a connection
// to the X server that was lost. The first call that returns any says so on stderr, once.
std::vector<SDL_Window*> TakeLostX11Windows();
// True once the connection to the X server is lost: nothing of SDL's video may be used any more.
bool X11ConnectionLost();

}  // namespace windowsystem
