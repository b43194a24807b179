// Each window's client area is an SDL window of the client's size, placed where the client is.
#include "platform/win32/windowstate.h"
#include "platform/win32/windowsystem.h"

namespace windowsystem {
namespace {

SDL_Window* CreateSdlWindow(LPCSTR title, DWORD style, DWORD exStyle, const RECT& client) {
    Uint32 flags = SDL_WINDOW_OPENGL | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (style & WS_THICKFRAME) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (exStyle & WS_EX_TOPMOST) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    // SDL loads the GL library with each GL window and unloads it with the last one; one load of
    // our own keeps it for the life of the process instead of reloading it window after window.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    // The visual is chosen now, before any device exists: give it a 24-bit depth and 8-bit
    // stencil buffer so that a device can draw straight into the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const char* name = title ? title : "";
    SDL_Window* sdl = SDL_CreateWindow(name, client.left, client.top, Width(client), Height(client), flags);
    if (!sdl) {
        SDL_GL_ResetAttributes();
        sdl = SDL_CreateWindow(name, client.left, client.top, Width(client), Height(client), flags);
    }
    return sdl;
}


}  // namespace

bool OpenSurface(HWND, Window& w, LPCSTR title, DWORD exStyle) {
    if (!EnsureSdlVideo()) {
        return false;
    }
    w.sdl = CreateSdlWindow(title, w.style, exStyle, w.client);
    if (w.sdl != nullptr) WatchX11Window(w.sdl);
    return w.sdl != nullptr;
}

void PlaceSurface(Window& w, bool moved, bool resized) {
    if (moved) {
        SDL_SetWindowPosition(w.sdl, w.client.left, w.client.top);
    }
    // A window that covers its display keeps the display's size; SDL keeps this one for later.
    if (resized) {
        SDL_SetWindowSize(w.sdl, Width(w.client), Height(w.client));
        // As on Windows, the window has its new size when MoveWindow returns: what is drawn next
        // fills it. A window manager may take its time (SDL waits for it 100 ms).
        if ((SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_FULLSCREEN) == 0) {
            WaitForX11WindowSize(w.sdl, Width(w.client), Height(w.client), 200);
        }
    }
}

void CloseSurface(Window& w) {
    // SDL hides a window before destroying it and waits for the server to confirm; a window the
    // server no longer has never confirms. Its SDL window is left until the process ends.
    if (!ForgetX11Window(w.sdl)) SDL_DestroyWindow(w.sdl);
}

}  // namespace windowsystem

void CoverDisplayWithSdlWindow(SDL_Window* sdlWindow, bool cover) {
    using namespace windowsystem;
    if (sdlWindow == nullptr) return;
    SDL_SetWindowFullscreen(sdlWindow, cover ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // SDL asks the window manager for the full screen and back; with none to ask, the window is
    // placed over the display, and back where its record says, by hand.
    SDL_Rect place{};
    if (cover) {
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdlWindow), &place) != 0) return;
    } else {
        const Window* w = FindWindowRecord(FindLiveWindow([sdlWindow](const Window& w) { return w.sdl == sdlWindow; }));
        if (w == nullptr) return;
        place = {w->client.left, w->client.top, Width(w->client), Height(w->client)};
    }
    PlaceX11WindowUnlessDone(sdlWindow, place.x, place.y, place.w, place.h);
}

namespace windowsystem {

Window* FindWindowBySdlId(Uint32 sdlId, HWND* handle) {
    *handle = FindLiveWindow([sdlId](const Window& w) { return SDL_GetWindowID(w.sdl) == sdlId; });
    return FindWindowRecord(*handle);
}

}  // namespace windowsystem
