// Windows as records over a surface that shows each client area (windowrecords.h). The frame
// around it exists only in the rectangles reported here, so that code which sizes a window by its
// frame gets exactly the client size it asks for.
#include <map>
#include <memory>

#include "platform/win32/windowrecords.h"
#include "platform/win32/windowsystem.h"

namespace windowsystem {
namespace {

// The map owns the records, and each stays at its address while others come and go. A pointer from
// FindWindowRecord holds until DestroyWindow erases that window.
std::map<HWND, std::unique_ptr<Window>> windows;  // ordered by handle, so by creation
// Handles are numbers, not addresses, and count upwards, so a stale handle finds nothing instead
// of naming a newer window.
UINT_PTR nextHandle = 0x10010;
DefWindowProcObserver defWindowProcObserver;

}  // namespace

Window* FindWindowRecord(HWND window) {
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second.get();
}

bool WindowExists(HWND window) { return FindWindowRecord(window) != nullptr; }

// Windows being destroyed are passed over, so SDL events that arrive during WM_DESTROY no longer
// reach them.
HWND FindLiveWindow(const std::function<bool(const Window&)>& match) {
    for (auto& [h, w] : windows) {
        if (!w->destroying && match(*w)) {
            return h;
        }
    }
    return nullptr;
}

// The oldest waiting window comes first, and stays the answer until its needsPaint is cleared.
HWND NextWindowNeedingPaint(HWND filter) {
    for (auto& [h, w] : windows) {
        if (w->needsPaint && !w->destroying && (!filter || filter == h)) {
            return h;
        }
    }
    return nullptr;
}

}  // namespace windowsystem

using namespace windowsystem;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const WindowClass* windowClass = FindClass(className);
    if (!windowClass) {
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->proc = windowClass->proc;
    w->classStyle = windowClass->style;
    w->style = style;
    w->hasMenu = menu != nullptr;
    // OpenSurface sizes and places the surface from this rectangle, so it must be set first. The
    // arguments describe the outer frame.
    w->client = ClientOf(x, y, width, height, style, w->hasMenu);
    HWND handle = reinterpret_cast<HWND>(nextHandle);
    if (!OpenSurface(handle, *w, windowName, exStyle)) {
        return nullptr;
    }
    // Advanced only once the surface is open, so a failed creation uses up no handle.
    nextHandle += 2;
    // A visible window starts invalid, so its first WM_PAINT is waiting.
    w->needsPaint = (style & WS_VISIBLE) != 0;
    windows.emplace(handle, std::move(w));
    return handle;
}

BOOL DestroyWindow(HWND window) {
    Window* w = FindWindowRecord(window);
    if (!w || w->destroying) {
        return FALSE;
    }
    // Set before WM_DESTROY goes out: a procedure that calls DestroyWindow again from there gets
    // FALSE instead of tearing the window down twice. The record itself can still be found during
    // that message.
    w->destroying = true;
    SendMessage(window, WM_DESTROY, 0, 0);
    auto it = windows.find(window);
    // Threads that draw into the window must stop while its surface still exists, so the handlers
    // run before CloseSurface.
    TellSdlWindowGoing(it->second->sdl);
    CloseSurface(*it->second);
    windows.erase(it);
    // Comes last so that messages posted to the window during WM_DESTROY are dropped too.
    ForgetMessagesOf(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    Window* w = FindWindowRecord(window);
    if (!w) {
        return FALSE;
    }
    const RECT client = ClientOf(x, y, width, height, w->style, w->hasMenu);
    const bool moved = client.left != w->client.left || client.top != w->client.top;
    const bool resized = Width(client) != Width(w->client) || Height(client) != Height(w->client);
    // Stored before the surface moves: SDL reports the move back as an event, and WindowEvent
    // ignores it only because the position already matches.
    w->client = client;
    if (moved || resized) {
        PlaceSurface(*w, moved, resized);
    }
    if (repaint) {
        w->needsPaint = true;
    }
    // Windows sends these from inside MoveWindow, client position first.
    if (moved) {
        // From here on only the local rectangle is used, not w: the procedure may destroy the
        // window while handling WM_MOVE, and the WM_SIZE below then finds no record and does
        // nothing.
        SendMessage(window, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    }
    if (resized) {
        SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(client), Height(client)));
    }
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    const Window* w = FindWindowRecord(window);
    if (!w || !rect) {
        return FALSE;
    }
    // A 640x480 client at (100, 100) with a thick frame, caption and no menu has borders of 4 and
    // a top of 23, giving {96, 77, 744, 584}.
    const Frame f = FrameOf(w->style, w->hasMenu);
    *rect = {w->client.left - f.left, w->client.top - f.top, w->client.right + f.right, w->client.bottom + f.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    const Window* w = FindWindowRecord(window);
    if (!w || !rect) {
        return FALSE;
    }
    *rect = {0, 0, Width(w->client), Height(w->client)};
    return TRUE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (defWindowProcObserver) {
        // The call goes through a copy, so an observer may replace or clear itself while it runs.
        DefWindowProcObserver observer = defWindowProcObserver;
        observer(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        // What BeginPaint and EndPaint would do: the window counts as painted.
        if (Window* w = FindWindowRecord(window)) {
            w->needsPaint = false;
        }
        return 0;
    default:
        return 0;
    }
}

// Runs the window procedure directly and returns its result, bypassing the queue; an unknown
// handle gives 0. The record is not touched after the call, so the procedure may destroy its own
// window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* w = FindWindowRecord(window);
    return w ? w->proc(window, message, wParam, lParam) : 0;
}

SDL_Window* GetSdlWindow(HWND window) {
    const Window* w = FindWindowRecord(window);
    return w ? w->sdl : nullptr;
}

void SetDefWindowProcObserver(DefWindowProcObserver observer) { defWindowProcObserver = std::move(observer); }
