// The program's window: one window class, one top-level window, and the message loop that turns
// window messages into calls of registered callbacks. In polling mode the loop calls the idle
// callback whenever no message waits, so the program's frame function runs from there.
#pragma once

#include <cstddef>
#include <variant>

#include "platform/win32/windows.h"

// Slot numbers of the callback registry.
enum WindowCallbackSlot : int {
    KeyDownCallback = 0,     // WM_KEYDOWN: (window, virtual key) -> result of the window procedure
    CloseCallback = 1,       // WM_CLOSE: (null, 0), before the window is destroyed; result ignored
    MouseDownCallback = 2,   // WM_MOUSEMOVE and the three button-down messages
    MouseUpCallback = 3,     // the three button-up messages
    MouseWheelCallback = 4,  // WM_MOUSEWHEEL
    MoveCallback = 5,        // WM_MOVE
    PaintCallback = 6,       // WM_PAINT
};

// x and y are the 16-bit words of lParam, unsigned: left of or above the client area they read
// 32768..65535.
using MessageHandler = int (*)(HWND window, WPARAM value);
using MouseButtonHandler = void (*)(HWND window, WORD x, WORD y, bool left, bool middle, bool right);
using MouseWheelHandler = void (*)(HWND window, WORD x, WORD y, short delta);
using MoveHandler = void (*)(HWND window, WORD x, WORD y);
using PaintHandler = void (*)(HWND window);
using IdleHandler = void (*)();

// Any of the handler kinds, or none (nullptr).
struct WindowCallback {
    WindowCallback(std::nullptr_t = nullptr) {}
    WindowCallback(MessageHandler f) : function(f) {}
    WindowCallback(MouseButtonHandler f) : function(f) {}
    WindowCallback(MouseWheelHandler f) : function(f) {}
    WindowCallback(MoveHandler f) : function(f) {}
    WindowCallback(PaintHandler f) : function(f) {}

    std::variant<std::monostate, MessageHandler, MouseButtonHandler, MouseWheelHandler, MoveHandler, PaintHandler>
        function;
};

// Passing these as x or y to CreateMainWindow centres the window on the screen along that axis.
constexpr int CentreX = -57005;
constexpr int CentreY = -48879;

// A flag of CreateMainWindow (bit 0): the window stays above all others.
constexpr int TopmostWindow = 1;

void RegisterWindowClass();
HWND CreateMainWindow(const char* caption, int x, int y, int width, int height, int flags);
void CentreWindow(HWND window, int width, int height);
// Treats the window's outer rectangle as a client area and grows the window by the frame of
// `style` around it.
void FitWindowToClient(HWND window, DWORD style);
// Posts WM_CLOSE; the window closes when the loop reaches it.
void RequestClose(HWND window);

void SetIdleCallback(IdleHandler callback);
// Stores a callback into slot 0..6. Other slot numbers, and a handler of the wrong kind for the
// slot, change nothing.
void SetWindowCallback(int slot, WindowCallback callback);

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Modes of RunMessageLoop: polling calls the idle callback whenever the queue is empty; any other
// mode waits for messages.
constexpr int PollMessages = 1;
constexpr int WaitForMessages = 0;

// Runs until WM_QUIT and returns its wParam.
WPARAM RunMessageLoop(int mode);
