// The thread's message queue: posted messages first, then WM_QUIT once PostQuitMessage has run,
// then WM_PAINT for a window that needs painting, the order in which Windows hands them out.
#include <deque>

#include "platform/win32/windowqueue.h"

namespace windowsystem {
namespace {

std::deque<MSG> posted;
bool quitPending = false;
int quitCode = 0;

MSG Stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, MessageTime(), LastCursorPosition()};
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool TakeMessage(MSG* message, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    TranslateWindowSystemEvents();
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if ((!filter || it->hwnd == filter) && InRange(it->message, filterMin, filterMax)) {
            *message = *it;
            if (remove) {
                posted.erase(it);
            }
            return true;
        }
    }
    // WM_QUIT belongs to the thread, not to a window, and passes any range filter.
    if (quitPending && !filter) {
        *message = Stamped(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
        if (remove) {
            quitPending = false;
        }
        return true;
    }
    // WM_PAINT stays available until the window is painted (DefWindowProc does that).
    if (HWND window = NextWindowNeedingPaint(filter); window && InRange(WM_PAINT, filterMin, filterMax)) {
        *message = Stamped(window, WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

}  // namespace

void ForgetMessagesOf(HWND window) {
    std::erase_if(posted, [window](const MSG& m) { return m.hwnd == window; });
}

}  // namespace windowsystem

using namespace windowsystem;

BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    return TakeMessage(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    if (window && !WindowExists(window)) {
        return -1;
    }
    while (!TakeMessage(message, window, filterMin, filterMax, true)) {
        WaitForWindowSystemEvents(100);
    }
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* message) {
    return message && (message->message == WM_KEYDOWN || message->message == WM_KEYUP) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* message) {
    // Thread messages (no window) are not dispatched; SendMessage ignores unknown windows.
    return message && message->hwnd ? SendMessage(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !WindowExists(window)) {
        return FALSE;
    }
    posted.push_back(Stamped(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}
