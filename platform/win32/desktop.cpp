// The desktop's size, the cursor's display count and the message box.
#include <cstdio>

#include "platform/win32/windowstate.h"
#include "platform/win32/windowsystem.h"

namespace {

int cursorDisplayCount = 0;  // the cursor shows while this is 0 or more, as on Windows

Uint32 MessageBoxFlags(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    case MB_ICONINFORMATION:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return 0;
    }
}

}  // namespace

int GetSystemMetrics(int index) {
    SDL_DisplayMode mode;
    if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !EnsureSdlVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return 0;
    }
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

int ShowCursor(BOOL show) {
    cursorDisplayCount += show ? 1 : -1;
    if (EnsureSdlVideo()) {
        SDL_ShowCursor(cursorDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return cursorDisplayCount;
}

// The box is modal on its own and comes up centred on the screen. It is not given the owner's
// SDL window: SDL's X11 box would then add the owner's position twice when no window manager
// has reparented the owner, which puts the box near the screen's bottom-right corner, mostly
// off-screen.
int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const char* title = caption ? caption : "Error";
    const char* body = text ? text : "";
    if (HasRealDisplay() && SDL_ShowSimpleMessageBox(MessageBoxFlags(type), title, body, nullptr) == 0) {
        return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", title, body);
    std::fflush(stderr);
    return IDOK;
}
