// Internal to the SDL window-system stand-in: links between its source files. Only platform/win32
// includes this (it brings in SDL).
#pragma once

#include <SDL.h>

#include "platform/win32/windowrecords.h"

namespace windowsystem {

// The window whose SDL window has this id; `handle` receives its handle.
Window* FindWindowBySdlId(Uint32 sdlId, HWND* handle);
// Windows' virtual-key code for an SDL key, or 0 for a key that has none here.
WPARAM VirtualKeyOf(const SDL_Keysym& key);

}  // namespace windowsystem
