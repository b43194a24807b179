// The window on a real X server: a key press and the window manager's close request travel
// through X, SDL and the message queue to the callbacks. Runs under xvfb-run.
#include "app/window.h"

#include <gtest/gtest.h>

#include "platform/win32/windowsystem.h"

#include "app/x11input.h"

#include <cstring>
#include <vector>

namespace {

HWND window = nullptr;
std::vector<WPARAM> keys;
int closes = 0;
int idleTurns = 0;
void (*sendInput)(HWND) = nullptr;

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

// Sends the input once the window has the keyboard, then gives it a few seconds to arrive.
void OnIdle() {
    ++idleTurns;
    if (sendInput && (SDL_GetKeyboardFocus() == GetSdlWindow(window) || idleTurns == 100)) {
        sendInput(window);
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
        window = CreateMainWindow("x11 test", CentreX, CentreY, 320, 240, TopmostWindow);
        ASSERT_NE(window, nullptr);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        SetWindowCallback(KeyDownCallback, OnKeyDown);
        SetWindowCallback(CloseCallback, OnClose);
        SetIdleCallback(OnIdle);
    }
};

TEST_F(X11WindowTest, EscapeKeyEndsTheLoopWithZero) {
    sendInput = PressEscape;
    EXPECT_EQ(RunMessageLoop(PollMessages), 0u);
    EXPECT_EQ(keys, std::vector<WPARAM>{VK_ESCAPE});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(GetSdlWindow(window), nullptr);
}

TEST_F(X11WindowTest, CloseBoxEndsTheLoopWithZero) {
    sendInput = SendDeleteWindow;
    EXPECT_EQ(RunMessageLoop(PollMessages), 0u);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(GetSdlWindow(window), nullptr);
}

}  // namespace

namespace {

// A key that reaches the window before SDL has seen it take the keyboard focus: on an X server
// whose focus follows the pointer (no window manager, or before the focus request lands) the
// server hands keys to the window under the pointer while SDL still counts no window focused.
// Escape pressed then still closes the window.
TEST_F(X11WindowTest, EscapeBeforeTheWindowHasTheFocusIsNotLost) {
    const SDL_SysWMinfo info = X11Info(window);
    Display* display = info.info.x11.display;
    XWindowAttributes where{};
    ASSERT_TRUE(XGetWindowAttributes(display, info.info.x11.window, &where));
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), where.width / 2, where.height / 2,
                          &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    PressEscape(window);
    XSync(display, False);
    EXPECT_EQ(RunMessageLoop(PollMessages), 0u);
    EXPECT_EQ(keys, std::vector<WPARAM>{VK_ESCAPE});
    EXPECT_EQ(closes, 1);
}

}  // namespace
