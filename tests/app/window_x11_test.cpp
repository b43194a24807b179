// The window on a real X server: a key press and the window manager's close request travel
// through X, SDL and the message queue to the callbacks. Runs under xvfb-run.
#include "app/window.h"

#include <gtest/gtest.h>

#include "platform/win32/windowsystem.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>
#include <vector>

namespace {

HWND window = nullptr;
std::vector<WPARAM> keys;
int closes = 0;
int idleTurns = 0;
void (*sendInput)() = nullptr;

int OnKeyDown(HWND, WPARAM key) {
    keys.push_back(key);
    if (key == VK_ESCAPE) {
        RequestClose(window);
    }
    return 0;
}

int OnClose(HWND, WPARAM) {
    ++closes;
    return 0;
}

SDL_SysWMinfo X11Info() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(GetSdlWindow(window), &info);
    return info;
}

void PressEscape() {
    Display* display = X11Info().info.x11.display;
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    XFlush(display);
}

// What a window manager sends when the user clicks the close box.
void SendDeleteWindow() {
    const SDL_SysWMinfo info = X11Info();
    Display* display = info.info.x11.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, info.info.x11.window, False, NoEventMask, &e);
    XFlush(display);
}

// Sends the input once the window has the keyboard, then gives it a few seconds to arrive.
void OnIdle() {
    ++idleTurns;
    if (sendInput && (SDL_GetKeyboardFocus() == GetSdlWindow(window) || idleTurns == 100)) {
        sendInput();
        sendInput = nullptr;
    }
    if (idleTurns == 500) {
        PostQuitMessage(99);
    }
    Sleep(10);
}

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.clear();
        closes = 0;
        idleTurns = 0;
        RegisterWindowClass();
        window = CreateMainWindow("x11 test", CentreX, CentreY, 320, 240, 1);
        ASSERT_NE(window, nullptr);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        SetWindowCallback(KeyDownCallback, OnKeyDown);
        SetWindowCallback(CloseCallback, OnClose);
        SetIdleCallback(OnIdle);
    }
};

TEST_F(X11WindowTest, EscapeKeyEndsTheLoopWithZero) {
    sendInput = PressEscape;
    EXPECT_EQ(RunMessageLoop(1), 0u);
    EXPECT_EQ(keys, std::vector<WPARAM>{VK_ESCAPE});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(GetSdlWindow(window), nullptr);
}

TEST_F(X11WindowTest, CloseBoxEndsTheLoopWithZero) {
    sendInput = SendDeleteWindow;
    EXPECT_EQ(RunMessageLoop(1), 0u);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(GetSdlWindow(window), nullptr);
}

}  // namespace
