// SDL events become the window messages Windows would post for them: keys with virtual-key
// codes, mouse messages with MK_ flags and client coordinates, the wheel in WHEEL_DELTA units,
// the close box as WM_CLOSE, moves as WM_MOVE, exposure as a pending WM_PAINT.
#include <algorithm>
#include <cmath>

#include "platform/win32/windowstate.h"
#include "platform/win32/windowsystem.h"

namespace windowsystem {
namespace {

Uint32 buttonsDown = 0;  // SDL_BUTTON masks, followed from the events themselves
POINT cursor{0, 0};

WPARAM ButtonFlags(Uint32 sdlButtons) {
    return ((sdlButtons & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) | ((sdlButtons & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0) |
           ((sdlButtons & SDL_BUTTON_MMASK) ? MK_MBUTTON : 0);
}

WPARAM MouseFlags() {
    const SDL_Keymod mod = SDL_GetModState();
    return ButtonFlags(buttonsDown) | ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) | ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

// Client coordinates as two 16-bit words; a negative position wraps as it does on Windows.
LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

void NoteCursor(const Window& w, int x, int y) { cursor = {w.client.left + x, w.client.top + y}; }

void Key(HWND h, const SDL_KeyboardEvent& e) {
    const WPARAM vk = VirtualKeyOf(e.keysym);
    if (vk == 0) {
        return;
    }
    // lParam: repeat count 1, bit 30 the previous key state, bit 31 set on release.
    if (e.type == SDL_KEYDOWN) {
        PostMessage(h, WM_KEYDOWN, vk, 1 | (e.repeat ? (1L << 30) : 0));
    } else {
        PostMessage(h, WM_KEYUP, vk, static_cast<LPARAM>(1 | (1UL << 30) | (1UL << 31)));
    }
}

// Characters as UTF-16 code units, the way Windows posts WM_CHAR to a Unicode window.
void Text(HWND h, const char* utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        const int length = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
        DWORD code = length == 1 ? *p : *p & (0x7F >> length);
        for (int i = 1; i < length && (p[i] & 0xC0) == 0x80; ++i) {
            code = (code << 6) | (p[i] & 0x3F);
        }
        for (int i = 0; i < length && *p; ++i) {
            ++p;
        }
        if (code >= 0x10000) {
            PostMessage(h, WM_CHAR, 0xD800 + ((code - 0x10000) >> 10), 1);
            code = 0xDC00 + ((code - 0x10000) & 0x3FF);
        }
        PostMessage(h, WM_CHAR, code, 1);
    }
}

UINT ButtonMessage(Uint8 button, bool down, bool doubleClick) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT:
        return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE:
        return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default:
        return 0;
    }
}

void Button(HWND h, const Window& w, const SDL_MouseButtonEvent& e) {
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Windows makes every second click of a quick series a double-click, for classes that ask.
    const bool doubleClick = down && (w.classStyle & CS_DBLCLKS) && e.clicks % 2 == 0;
    const UINT message = ButtonMessage(e.button, down, doubleClick);
    if (message == 0) {
        return;
    }
    buttonsDown = down ? (buttonsDown | SDL_BUTTON(e.button)) : (buttonsDown & ~SDL_BUTTON(e.button));
    NoteCursor(w, e.x, e.y);
    PostMessage(h, message, MouseFlags(), PointParam(e.x, e.y));
}

void Wheel(HWND h, const Window& w, const SDL_MouseWheelEvent& e) {
    const float notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.preciseY : e.preciseY;
    const long delta = std::clamp(std::lround(notches * WHEEL_DELTA), -32768L, 32767L);
    if (delta == 0) {
        return;
    }
    NoteCursor(w, e.mouseX, e.mouseY);
    // The wheel message carries the cursor in screen coordinates.
    PostMessage(h, WM_MOUSEWHEEL, MAKEWPARAM(MouseFlags(), static_cast<WORD>(delta)), PointParam(cursor.x, cursor.y));
}

void WindowEvent(HWND h, Window& w, const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessage(h, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        // Moves that MoveWindow made come back from SDL already known.
        if (e.data1 != w.client.left || e.data2 != w.client.top) {
            const LONG width = w.client.right - w.client.left, height = w.client.bottom - w.client.top;
            w.client = {e.data1, e.data2, e.data1 + width, e.data2 + height};
            PostMessage(h, WM_MOVE, 0, PointParam(e.data1, e.data2));
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (e.data1 != w.client.right - w.client.left || e.data2 != w.client.bottom - w.client.top) {
            w.client.right = w.client.left + e.data1;
            w.client.bottom = w.client.top + e.data2;
            PostMessage(h, WM_SIZE, SIZE_RESTORED, PointParam(e.data1, e.data2));
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w.needsPaint = true;
        break;
    default:
        break;
    }
}

// The window of a keyboard event. SDL names it by its own idea of the keyboard focus, which lags
// behind the server's: a key that reaches a window just shown before SDL has seen it take the
// focus (on a display whose focus follows the pointer) names none. The server hands keys only
// to windows of ours, so such a key goes to the window under the pointer, else to the first
// visible one, as it would once the focus is known.
Window* KeyboardTargetOf(Uint32 sdlId, HWND* h) {
    if (sdlId != 0) {
        return FindWindowBySdlId(sdlId, h);
    }
    if (SDL_Window* pointed = SDL_GetMouseFocus()) {
        return FindWindowBySdlId(SDL_GetWindowID(pointed), h);
    }
    *h = FindLiveWindow([](const Window& w) { return (w.style & WS_VISIBLE) != 0; });
    return FindWindowRecord(*h);
}

// The window an event belongs to, or null for events without one of ours.
Window* TargetOf(const SDL_Event& e, HWND* h) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return KeyboardTargetOf(e.key.windowID, h);
    case SDL_TEXTINPUT:
        return KeyboardTargetOf(e.text.windowID, h);
    case SDL_MOUSEMOTION:
        return FindWindowBySdlId(e.motion.windowID, h);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return FindWindowBySdlId(e.button.windowID, h);
    case SDL_MOUSEWHEEL:
        return FindWindowBySdlId(e.wheel.windowID, h);
    case SDL_WINDOWEVENT:
        return FindWindowBySdlId(e.window.windowID, h);
    default:
        return nullptr;
    }
}

void Translate(const SDL_Event& e) {
    HWND h = nullptr;
    Window* w = TargetOf(e, &h);
    if (!w) {
        return;
    }
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(h, e.key);
        break;
    case SDL_TEXTINPUT:
        Text(h, e.text.text);
        break;
    case SDL_MOUSEMOTION:
        buttonsDown = e.motion.state;
        NoteCursor(*w, e.motion.x, e.motion.y);
        PostMessage(h, WM_MOUSEMOVE, MouseFlags(), PointParam(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Button(h, *w, e.button);
        break;
    case SDL_MOUSEWHEEL:
        Wheel(h, *w, e.wheel);
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(h, *w, e.window);
        break;
    default:
        break;
    }
}

// A window the display took away (destroyed by another client, or the display itself gone) closes
// as by its close box.
void CloseLostWindows() {
    for (SDL_Window* sdl : TakeLostX11Windows()) {
        HWND h = FindLiveWindow([sdl](const Window& w) { return w.sdl == sdl; });
        if (h) PostMessage(h, WM_CLOSE, 0, 0);
    }
}

}  // namespace

void TranslateWindowSystemEvents() {
    CloseLostWindows();
    if (!EnsureSdlVideo()) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event events[64];
    int count;
    while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < count; ++i) {
            Translate(events[i]);
        }
    }
}

POINT LastCursorPosition() { return cursor; }

void WaitForWindowSystemEvents(DWORD milliseconds) {
    if (EnsureSdlVideo()) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
    } else {
        Sleep(10);
    }
}

DWORD MessageTime() { return SDL_GetTicks(); }

}  // namespace windowsystem
