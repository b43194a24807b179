/*
 * Feeds messages to the window layer, by direct WindowProc calls or through the real message loop,
 * and checks what comes out. The recording callbacks append a line of text to one list, and an
 * observer notes what reaches DefWindowProc in another, so most checks compare lists. Both lists
 * and the callback slots are process-wide, so the fixture empties them and makes a fresh window
 * before each test. The loop tests steer from the idle callback, which posts more messages or
 * makes the loop end.
 */
#include "app/window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/windowsystem.h"

namespace {

// What the callbacks saw, one line per call, and what reached DefWindowProc.
std::vector<std::string> calls;
std::vector<UINT> defaultMessages;
int keyResult = 0;
// The close callback is handed a null window, so OnClose finds the one under test through this.
HWND closingWindow = nullptr;
bool windowAliveAtClose = false;

// Joins the values with spaces, bools as 0 or 1: "down 5 6 0 1 0". The braced list refuses
// narrowing, which is why callers cast a WPARAM to long.
std::string Text(const char* what, std::initializer_list<long> values) {
    std::string s = what;
    for (long v : values) {
        s += ' ';
        s += std::to_string(v);
    }
    return s;
}

int OnKey(HWND, WPARAM key) {
    calls.push_back(Text("key", {static_cast<long>(key)}));
    return keyResult;
}
// Registered only where it must be refused, so "other key" in the list means a wrong callback was
// stored.
int OnOtherKey(HWND, WPARAM) {
    calls.push_back("other key");
    return 0;
}
int OnClose(HWND window, WPARAM value) {
    calls.push_back(Text("close", {window != nullptr, static_cast<long>(value)}));
    // GetSdlWindow gives null once the window is destroyed, so this shows whether the callback ran
    // before that.
    windowAliveAtClose = GetSdlWindow(closingWindow) != nullptr;
    return 0;
}
// Coordinates arrive as unsigned words, so a position left of or above the client area has 65536
// added: -3 is recorded as 65533.
void OnDown(HWND, WORD x, WORD y, bool l, bool m, bool r) { calls.push_back(Text("down", {x, y, l, m, r})); }
void OnUp(HWND, WORD x, WORD y, bool l, bool m, bool r) { calls.push_back(Text("up", {x, y, l, m, r})); }
void OnWheel(HWND, WORD x, WORD y, short delta) { calls.push_back(Text("wheel", {x, y, delta})); }
void OnMove(HWND, WORD x, WORD y) { calls.push_back(Text("move", {x, y})); }
void OnPaint(HWND) { calls.push_back("paint"); }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int slot = 0; slot < 7; ++slot) {
            SetWindowCallback(slot, nullptr);
        }
        SetIdleCallback(nullptr);
        calls.clear();
        defaultMessages.clear();
        SetDefWindowProcObserver([](HWND, UINT message, WPARAM, LPARAM) { defaultMessages.push_back(message); });
        RegisterWindowClass();  // the first test registers; later calls fail harmlessly
        window = CreateMainWindow("window test", 40, 30, 320, 240, 0);
        ASSERT_NE(window, nullptr);
        closingWindow = window;
    }
    void TearDown() override {
        // The observer goes first, so that this clean-up is not recorded. After a close test the
        // window is already gone and DestroyWindow gets a dead handle.
        SetDefWindowProcObserver(nullptr);
        DestroyWindow(window);
        MSG m;
        // Messages left in the queue, a WM_QUIT above all, would otherwise reach the next test's
        // loop and could end it early.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Leaves the close slot empty; no route sends WM_CLOSE.
    void RegisterAll() {
        SetWindowCallback(KeyDownCallback, OnKey);
        SetWindowCallback(MouseDownCallback, OnDown);
        SetWindowCallback(MouseUpCallback, OnUp);
        SetWindowCallback(MouseWheelCallback, OnWheel);
        SetWindowCallback(MoveCallback, OnMove);
        SetWindowCallback(PaintCallback, OnPaint);
    }
    HWND window = nullptr;
};

struct Routed {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* call;  // "" for none
};

const Routed routes[] = {
    {WM_MOVE, 0, MAKELPARAM(300, 200), "move 300 200"},
    {WM_PAINT, 0, 0, "paint"},
    // Moves report the held buttons; the middle one goes to the down callback.
    {WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(5, 6), "down 5 6 0 1 0"},
    {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, MAKELPARAM(7, 8), "down 7 8 1 0 1"},
    {WM_MOUSEMOVE, 0, MAKELPARAM(-3, -40), "down 65533 65496 0 0 0"},
    // Button messages carry exactly their own button, whatever else is held.
    {WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(1, 2), "down 1 2 1 0 0"},
    {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(1, 2), "down 1 2 0 1 0"},
    {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), "down 1 2 0 0 1"},
    {WM_LBUTTONUP, MK_MBUTTON, MAKELPARAM(3, 4), "up 3 4 1 0 0"},
    {WM_MBUTTONUP, 0, MAKELPARAM(3, 4), "up 3 4 0 1 0"},
    {WM_RBUTTONUP, 0, MAKELPARAM(3, 4), "up 3 4 0 0 1"},
    {WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(400, 300), "wheel 400 300 -120"},
    {WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, 2 * WHEEL_DELTA), MAKELPARAM(400, 300), "wheel 400 300 240"},
    // No callback for these.
    {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1, 2), ""},
    {WM_KEYUP, VK_ESCAPE, 0, ""},
    {WM_USER, 0, 0, ""},
};

TEST_F(WindowTest, MessagesReachTheirCallbacksAndThenDefWindowProc) {
    RegisterAll();
    for (const Routed& r : routes) {
        SCOPED_TRACE(r.message);
        calls.clear();
        defaultMessages.clear();
        WindowProc(window, r.message, r.wParam, r.lParam);
        // An empty call text means that no callback may run. Either way the message must reach
        // DefWindowProc exactly once, even when a callback has taken it.
        EXPECT_EQ(calls, *r.call ? std::vector<std::string>{r.call} : std::vector<std::string>{});
        EXPECT_EQ(defaultMessages, std::vector<UINT>{r.message});
    }
}

// SetUp has left the slots null, so the same routes must pass straight on to DefWindowProc. That
// includes a key press, which a key callback would have kept from it.
TEST_F(WindowTest, EmptySlotsAreSkipped) {
    for (const Routed& r : routes) {
        defaultMessages.clear();
        WindowProc(window, r.message, r.wParam, r.lParam);
        EXPECT_EQ(defaultMessages, std::vector<UINT>{r.message});
    }
    defaultMessages.clear();
    EXPECT_EQ(WindowProc(window, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(defaultMessages, std::vector<UINT>{WM_KEYDOWN});
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowTest, KeyDownReturnsTheCallbackResultWithoutDefWindowProc) {
    SetWindowCallback(KeyDownCallback, OnKey);
    // Any value but 0 will do, as 0 is what an empty key slot returns.
    keyResult = 77;
    EXPECT_EQ(WindowProc(window, WM_KEYDOWN, VK_ESCAPE, 1), 77);
    // SetUp does not reset this, so it is put back for the tests that follow.
    keyResult = 0;
    EXPECT_EQ(calls, std::vector<std::string>{"key 27"});
    EXPECT_TRUE(defaultMessages.empty());
}

TEST_F(WindowTest, OnlySlotsZeroToSixOfTheRightKindAreStored) {
    // A valid callback goes in first, so a refused one that overwrote it would show. The routes
    // then run without adding a line, which leaves just the final key press: 'K' is 75.
    SetWindowCallback(KeyDownCallback, OnKey);
    SetWindowCallback(7, OnOtherKey);
    SetWindowCallback(-1, OnOtherKey);
    SetWindowCallback(KeyDownCallback, OnPaint);  // a paint handler does not fit the key slot
    SetWindowCallback(PaintCallback, OnOtherKey);
    for (const Routed& r : routes) {
        WindowProc(window, r.message, r.wParam, r.lParam);
    }
    WindowProc(window, WM_KEYDOWN, 'K', 0);
    EXPECT_EQ(calls, std::vector<std::string>{"key 75"});

    // Null empties a slot.
    SetWindowCallback(KeyDownCallback, nullptr);
    defaultMessages.clear();
    WindowProc(window, WM_KEYDOWN, 'K', 0);
    // Still the one line from before: the second press reached no callback and went to
    // DefWindowProc instead.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(defaultMessages, std::vector<UINT>{WM_KEYDOWN});
}

// How the close request arrives and which loop runs.
struct CloseCase {
    const char* name;
    bool closeBox;  // the window system's close box, else RequestClose
    int mode;
};

class WindowCloseTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

int idleTurns = 0;
void CountIdle() {
    // A loop that never sees WM_QUIT ends the test with a code it does not expect.
    if (++idleTurns == 1000) {
        PostQuitMessage(99);
    }
}

TEST_P(WindowCloseTest, CloseRunsTheCallbackThenDestroysAndQuitsWithZero) {
    SetWindowCallback(CloseCallback, OnClose);
    SetIdleCallback(CountIdle);
    idleTurns = 0;
    if (GetParam().closeBox) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(GetSdlWindow(window));
        // SDL returns 1 when the event was queued and 0 when a filter dropped it; without the
        // event the loop below would have nothing to end it.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    } else {
        RequestClose(window);
    }

    EXPECT_EQ(RunMessageLoop(GetParam().mode), 0u);
    // Both ways of closing give the callback a null window and a zero value.
    EXPECT_EQ(calls, std::vector<std::string>{"close 0 0"});
    EXPECT_TRUE(windowAliveAtClose);
    EXPECT_EQ(GetSdlWindow(window), nullptr);
    // DefWindowProc answers WM_CLOSE by destroying the window itself, so the message must stop
    // before it. WM_DESTROY does go through, and once only.
    EXPECT_EQ(std::count(defaultMessages.begin(), defaultMessages.end(), WM_CLOSE), 0);
    EXPECT_EQ(std::count(defaultMessages.begin(), defaultMessages.end(), WM_DESTROY), 1);
    // The waiting loop must not run the idle callback at all. The polling loop may run it, so its
    // count is left open.
    if (GetParam().mode != PollMessages) {
        EXPECT_EQ(idleTurns, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowCloseTest,
                         ::testing::Values(CloseCase{"RequestPolling", false, PollMessages},
                                           CloseCase{"CloseBoxPolling", true, PollMessages},
                                           CloseCase{"RequestBlocking", false, WaitForMessages},
                                           CloseCase{"CloseBoxBlocking", true, 2}),  // any mode but polling waits
                         [](const auto& info) { return std::string(info.param.name); });

// One entry per idle call: how many messages from WM_USER up have been handled so far. The
// window's own messages have lower numbers and are left out.
std::vector<int> userSeenAtIdle;
HWND burstWindow = nullptr;
// Numbers the messages from WM_USER upwards, so that their order can be checked afterwards.
void PostBurst(int count) {
    for (int i = 0; i < count; ++i) {
        PostMessage(burstWindow, WM_USER + i, 0, 0);
    }
}
void IdleAfterBurst() {
    userSeenAtIdle.push_back(static_cast<int>(std::count_if(defaultMessages.begin(), defaultMessages.end(),
                                                            [](UINT m) { return m >= WM_USER; })));
    // The first idle call posts three more messages and the second ends the loop, so there are
    // exactly two entries.
    if (userSeenAtIdle.size() == 1) {
        PostBurst(3);
    } else {
        RequestClose(burstWindow);
    }
}

TEST_F(WindowTest, PollingLoopDrainsABurstBeforeTheNextIdleCall) {
    burstWindow = window;
    userSeenAtIdle.clear();
    SetIdleCallback(IdleAfterBurst);
    PostBurst(5);
    EXPECT_EQ(RunMessageLoop(PollMessages), 0u);
    // All 5 are handled before the first idle call, and 5 + 3 = 8 before the second. A loop that
    // took one message per turn would start with 1.
    EXPECT_EQ(userSeenAtIdle, (std::vector<int>{5, 8}));
    // In posting order.
    std::vector<UINT> user;
    std::copy_if(defaultMessages.begin(), defaultMessages.end(), std::back_inserter(user),
                 [](UINT m) { return m >= WM_USER; });
    EXPECT_EQ(user, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_USER,
                                       WM_USER + 1, WM_USER + 2}));
}

TEST_F(WindowTest, CentringShiftsArithmetically) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenW, 0);
    // An overhang of 101 gives -101 >> 1 = -51, where -101 / 2 would be -50; likewise 3 gives -2,
    // not -1. The even overhang of 2 gives -1 either way.
    struct Case {
        int width, height, x, y;
    } cases[] = {
        {100, 50, (screenW - 100) / 2, (screenH - 50) / 2},
        {screenW + 101, screenH + 3, -51, -2},  // rounds towards minus infinity, not to zero
        {screenW + 2, screenH, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        HWND w = CreateMainWindow("centred", CentreX, CentreY, c.width, c.height, TopmostWindow);
        RECT r;
        ASSERT_TRUE(GetWindowRect(w, &r));
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.right - r.left, c.width);
        DestroyWindow(w);

        // Centring an existing window must agree with centring at creation, and must also apply
        // the new size.
        CentreWindow(window, c.width, c.height);
        ASSERT_TRUE(GetWindowRect(window, &r));
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.bottom - r.top, c.height);
    }
    // Only the magic values centre.
    HWND w = CreateMainWindow("placed", 12, -34, 200, 100, 0);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, -34);
    DestroyWindow(w);
}

TEST_F(WindowTest, FitWindowToClientGivesTheAskedClientSize) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // Makes the outer rectangle 640 by 480; the fit must then grow it by the frame, so that the
    // client area gets that size.
    CentreWindow(window, 640, 480);
    RECT before;
    GetWindowRect(window, &before);
    FitWindowToClient(window, WS_OVERLAPPEDWINDOW);

    RECT client, outer;
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // The real window is the client area, where the outer rectangle was.
    int w, h, x, y;
    SDL_GetWindowSize(GetSdlWindow(window), &w, &h);
    SDL_GetWindowPosition(GetSdlWindow(window), &x, &y);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(x, (screenW - 640) >> 1);
    EXPECT_EQ(y, (screenH - 480) >> 1);
    // The frame now lies outside the old rectangle, so the outer left and top edges move outwards.
    EXPECT_LT(outer.left, before.left);
    EXPECT_LT(outer.top, before.top);

    // Each call grows the window by its frame again.
    FitWindowToClient(window, WS_OVERLAPPEDWINDOW);
    GetClientRect(window, &client);
    // outer still holds the rectangle from before the second call. If the frame adds 16 to the
    // width, outer is 656 wide and the client width becomes 640 + 16 = 656.
    EXPECT_EQ(client.right, 640 + (outer.right - outer.left - 640));
    EXPECT_EQ(client.bottom, 480 + (outer.bottom - outer.top - 480));
}

}  // namespace
