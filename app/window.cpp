// The callback registry, the window procedure that feeds it and the message loop.
#include "app/window.h"

#include <array>

#include "platform/win32/turnloop.h"

namespace {

// One entry per WindowCallbackSlot value, all empty at first. A new slot needs a larger array and
// a case in FitsSlot, whose default refuses it.
std::array<WindowCallback, 7> windowCallbacks;
IdleHandler idleCallback = nullptr;

// The handler kind each slot holds.
bool FitsSlot(int slot, const WindowCallback& callback) {
    // An empty callback fits every slot, which is how a registered handler is removed.
    if (std::holds_alternative<std::monostate>(callback.function)) {
        return true;
    }
    switch (slot) {
    case KeyDownCallback:
    case CloseCallback:
        return std::holds_alternative<MessageHandler>(callback.function);
    case MouseDownCallback:
    case MouseUpCallback:
        return std::holds_alternative<MouseButtonHandler>(callback.function);
    case MouseWheelCallback:
        return std::holds_alternative<MouseWheelHandler>(callback.function);
    case MoveCallback:
        return std::holds_alternative<MoveHandler>(callback.function);
    case PaintCallback:
        return std::holds_alternative<PaintHandler>(callback.function);
    default:
        return false;
    }
}

// The handler in `slot`, or null when the slot is empty.
template <typename Handler>
Handler Registered(int slot) {
    // get_if gives null when the slot holds another kind or nothing. A null function pointer of
    // the right kind also reads as no handler, so callers need one test.
    const Handler* handler = std::get_if<Handler>(&windowCallbacks[slot].function);
    return handler ? *handler : nullptr;
}

// Splits lParam into its two words: 0x00200010 gives x = 16 and y = 32. Does nothing when the slot
// is empty.
void MouseButton(int slot, HWND window, LPARAM lParam, bool left, bool middle, bool right) {
    if (MouseButtonHandler handler = Registered<MouseButtonHandler>(slot)) {
        handler(window, LOWORD(lParam), HIWORD(lParam), left, middle, right);
    }
}

}  // namespace

void RegisterWindowClass() {
    WNDCLASSEX windowClass{};
    // The structure's size in the 32-bit layout this class record was defined for; the stand-in
    // does not read it.
    windowClass.cbSize = 48;
    windowClass.style = CS_VREDRAW | CS_HREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour index + 1 given as the brush: COLOR_MENU.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_MENU + 1));
    windowClass.lpszMenuName = nullptr;
    // CreateMainWindow looks the class up by this same string, so the two must change together,
    // and registration must come first.
    windowClass.lpszClassName = "ZabWin";
    RegisterClassEx(&windowClass);
}

// On a 1024 x 768 screen a centred 100 x 50 window goes to (1024 - 100) >> 1 = 462 and (768 - 50)
// >> 1 = 359. The shift rounds down: width 1001 on an 800 screen gives -101, where division by 2
// would give -100.
HWND CreateMainWindow(const char* caption, int x, int y, int width, int height, int flags) {
    // Arithmetic shifts: a window wider than the screen gets a negative position.
    if (x == CentreX) {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) >> 1;
    }
    if (y == CentreY) {
        y = (GetSystemMetrics(SM_CYSCREEN) - height) >> 1;
    }
    const DWORD exStyle = (flags & TopmostWindow) ? WS_EX_TOPMOST : 0;
    return CreateWindowEx(exStyle, "ZabWin", caption, WS_VISIBLE | WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                          nullptr, GetModuleHandle(nullptr), nullptr);
}

void CentreWindow(HWND window, int width, int height) {
    MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - width) >> 1, (GetSystemMetrics(SM_CYSCREEN) - height) >> 1,
               width, height, TRUE);
}

// With a frame of 8 at the sides and bottom and 31 at the top, a window at 100, 100 of 640 x 480
// moves to 92, 69 and becomes 656 x 519. The client area then covers the old outer rectangle.
// FALSE means no menu bar is counted.
void FitWindowToClient(HWND window, DWORD style) {
    RECT rect;
    GetWindowRect(window, &rect);
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// Posting rather than sending lets a handler or the idle callback ask for the close and still
// return before the window and the show are torn down.
void RequestClose(HWND window) { PostMessage(window, WM_CLOSE, 0, 0); }

void SetIdleCallback(IdleHandler callback) { idleCallback = callback; }

void SetWindowCallback(int slot, WindowCallback callback) {
    // The range test comes first, so FitsSlot and the array only ever see a valid index.
    if (slot >= 0 && slot < static_cast<int>(windowCallbacks.size()) && FitsSlot(slot, callback)) {
        windowCallbacks[slot] = callback;
    }
}

// WM_KEYDOWN with a handler and WM_CLOSE return here. The other messages go on to DefWindowProc
// even after their handler has run.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (MessageHandler handler = Registered<MessageHandler>(KeyDownCallback)) {
            return handler(window, wParam);
        }
        break;
    case WM_CLOSE:
        if (MessageHandler handler = Registered<MessageHandler>(CloseCallback)) {
            // Runs while the window still exists, so the program can stop what uses it before
            // DestroyWindow.
            handler(nullptr, 0);
        }
        DestroyWindow(window);
        // Ends the message loop with exit code 0. Returning here keeps WM_CLOSE from
        // DefWindowProc, which would destroy the window a second time.
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        if (MoveHandler handler = Registered<MoveHandler>(MoveCallback)) {
            handler(window, LOWORD(lParam), HIWORD(lParam));
        }
        break;
    case WM_PAINT:
        if (PaintHandler handler = Registered<PaintHandler>(PaintCallback)) {
            handler(window);
        }
        // DefWindowProc must still see WM_PAINT, because it validates the window's update region.
        // Otherwise the message would keep coming back, the queue would never empty and the idle
        // callback would not run.
        break;
    case WM_MOUSEMOVE:
        // Moves share the button-down slot, with the buttons held taken from wParam. A drag
        // arrives as repeated calls, and a move with no button held as a call with three false
        // flags.
        MouseButton(MouseDownCallback, window, lParam, wParam & MK_LBUTTON, wParam & MK_MBUTTON, wParam & MK_RBUTTON);
        break;
    case WM_LBUTTONDOWN:
        MouseButton(MouseDownCallback, window, lParam, true, false, false);
        break;
    case WM_MBUTTONDOWN:
        MouseButton(MouseDownCallback, window, lParam, false, true, false);
        break;
    case WM_RBUTTONDOWN:
        MouseButton(MouseDownCallback, window, lParam, false, false, true);
        break;
    case WM_LBUTTONUP:
        MouseButton(MouseUpCallback, window, lParam, true, false, false);
        break;
    case WM_MBUTTONUP:
        MouseButton(MouseUpCallback, window, lParam, false, true, false);
        break;
    case WM_RBUTTONUP:
        MouseButton(MouseUpCallback, window, lParam, false, false, true);
        break;
    case WM_MOUSEWHEEL:
        if (MouseWheelHandler handler = Registered<MouseWheelHandler>(MouseWheelCallback)) {
            // Unlike the button messages, WM_MOUSEWHEEL carries screen coordinates. The delta is
            // signed, 120 for one notch away from the user.
            handler(window, LOWORD(lParam), HIWORD(lParam), GET_WHEEL_DELTA_WPARAM(wParam));
        }
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

namespace {

// One turn of the polling loop: every waiting message, then the idle callback once the queue is
// empty. False once WM_QUIT arrives, its wParam then the exit code.
bool PollingTurn(void* context, int* exitCode) {
    MSG& message = *static_cast<MSG*>(context);
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            *exitCode = static_cast<int>(message.wParam);
            // Leaves before the idle callback. WM_CLOSE posts the quit during this same drain,
            // after Shutdown has deleted the timeline, so RenderFrame is not called with a null
            // timeline.
            return false;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    if (idleCallback) {
        idleCallback();
    }
    return true;
}

}  // namespace

WPARAM RunMessageLoop(int mode) {
    MSG message{};
    if (mode == PollMessages) {
        // Static: in the browser the turns run after this call's frame is gone.
        static MSG polled;
        // The static keeps its content between calls, so each run starts from an empty message.
        polled = MSG{};
        return static_cast<WPARAM>(RunTurnLoop(PollingTurn, &polled));
    } else {
        // An error result (-1) is taken like any message.
        while (GetMessage(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    // GetMessage stops the loop on WM_QUIT and leaves it in message, so this is the code given to
    // PostQuitMessage.
    return message.wParam;
}
