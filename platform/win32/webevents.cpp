// The page's key events become the window messages Windows would post for them. The browser's
// key codes are Windows' virtual-key codes (letters, digits, Escape, arrows, F-keys ...), so they
// pass as they are. The browser hands events over between animation frames, on this same thread,
// so they are posted as they come and there is nothing to fetch or wait for.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/win32/canvaswindow.h"

namespace windowsystem {
namespace {

EM_BOOL Key(int eventType, const EmscriptenKeyboardEvent* e, void*) {
    const HWND window = FocusWindow();
    const WPARAM vk = e->keyCode;
    if (!window || vk == 0 || vk > 0xFE) {
        return EM_FALSE;
    }
    // lParam: repeat count 1, bit 30 the previous key state, bit 31 set on release.
    if (eventType == EMSCRIPTEN_EVENT_KEYDOWN) {
        PostMessage(window, WM_KEYDOWN, vk, 1 | (e->repeat ? (1L << 30) : 0));
    } else {
        PostMessage(window, WM_KEYUP, vk, static_cast<LPARAM>(1 | (1UL << 30) | (1UL << 31)));
    }
    // The browser keeps its own keys (reload, full screen, developer tools).
    return EM_FALSE;
}

void ListenOnce() {
    static const bool listening = [] {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, Key);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, Key);
        return true;
    }();
    (void)listening;
}

}  // namespace

void TranslateWindowSystemEvents() { ListenOnce(); }

// Never blocks: the browser delivers events only once the running code has returned.
void WaitForWindowSystemEvents(DWORD) { ListenOnce(); }

DWORD MessageTime() { return static_cast<DWORD>(emscripten_get_now()); }

POINT LastCursorPosition() { return {0, 0}; }

}  // namespace windowsystem
