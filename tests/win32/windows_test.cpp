/*
 * Checks a Win32 window layer that runs on SDL: events pushed into SDL's queue must come out of
 * PeekMessage as Windows messages, and calls such as MoveWindow and DestroyWindow must show up
 * both in the window procedure and in the SDL window. The fixture gives each of its tests one
 * window, with the queue and the record in `sent` emptied before the body runs. Small builders
 * make the SDL events; the table test addresses them to that window, pushes them one at a time and
 * compares what Drain takes out with the messages expected. The record and the procedure's answer
 * are globals because a window procedure is a plain function with no access to the fixture.
 */
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/windowsystem.h"

namespace {

std::vector<MSG> sent;  // what reached the test window's procedure
// TestProc's answer to WM_USER. SetUp does not reset it, so a test that relies on the answer sets
// it first.
LRESULT procResult = 0;

// DefWindowProc runs for every message, WM_USER included, so default handling such as marking a
// window painted still happens; only the value returned for WM_USER is replaced.
LRESULT TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    sent.push_back(MSG{window, message, wParam, lParam, 0, {}});
    LRESULT result = DefWindowProc(window, message, wParam, lParam);
    return message == WM_USER ? procResult : result;
}

// A class name can be registered only once per process, while this runs before every fixture test.
// The static keeps the first outcome, so later calls check it again without registering again. The
// function returns void because ASSERT_TRUE needs that.
void RegisterTestClass() {
    static const bool registered = [] {
        WNDCLASSEX c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = TestProc;
        c.lpszClassName = "StandInTest";
        return RegisterClassEx(&c) != 0;
    }();
    ASSERT_TRUE(registered);
}

// Takes messages until none is left, in the order the queue hands them out. PeekMessage returns at
// once on an empty queue, where GetMessage would wait. A null filter takes the messages of every
// window and those posted to no window.
std::vector<MSG> Drain(HWND filter = nullptr) {
    std::vector<MSG> taken;
    MSG m;
    while (PeekMessage(&m, filter, 0, 0, PM_REMOVE)) {
        taken.push_back(m);
        if (m.message == WM_PAINT) {
            DispatchMessage(&m);  // DefWindowProc marks it painted, or it would come back
        }
    }
    return taken;
}

// One visible window per test, created at (100, 80) with an outer size of 208 x 177. With the
// frame of 4 pixels at the sides and bottom and 23 at the top, that leaves a client area of 200 x
// 150 starting at (104, 103).
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClass();
        window = CreateWindowEx(0, "StandInTest", "stand-in", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 208, 177,
                                nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        // Drain comes before the clear because it dispatches paint messages, and those land in
        // `sent` too. The other way round a test could start with a leftover WM_PAINT in its
        // record.
        Drain();
        sent.clear();
    }
    void TearDown() override {
        // A test may have destroyed the window already; the call then just returns FALSE. The
        // Drain after it keeps leftover messages from reaching the next test, as the queue
        // outlives the fixture.
        DestroyWindow(window);
        Drain();
    }
    Uint32 SdlId() const { return SDL_GetWindowID(GetSdlWindow(window)); }
    HWND window = nullptr;
};

// The part of a message that the table can state in advance. The window is left out and checked
// separately, since its handle is known only at run time. The defaulted comparison is what lets
// EXPECT_EQ compare whole vectors.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

std::vector<Posted> Messages(const std::vector<MSG>& taken) {
    std::vector<Posted> result;
    for (const MSG& m : taken) {
        result.push_back({m.message, m.wParam, m.lParam});
    }
    return result;
}

// The scancode is the key's position and `sym` what the layout makes of it. They are separate
// parameters so that a case can let them disagree, as with position A typing q. The window ID
// stays 0 until SetWindowId fills it in.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// `state` is the mask of buttons held during the move, built from SDL_BUTTON_LMASK and its like,
// not a single button number.
SDL_Event Motion(int x, int y, Uint32 state) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    return e;
}

// `clicks` is SDL's own count of presses in a row, so 2 stands for the second press of a double
// click.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    return e;
}

// The whole-number field loses fractions: 0.5 notches give `y` 0 and `preciseY` 0.5, so the
// half-notch case can yield 60 only from the precise field. The pointer is fixed at client point
// (10, 20), which is screen point (104 + 10, 103 + 20) = (114, 123) while the window stands where
// SetUp put it.
SDL_Event Wheel(float notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = direction;
    e.wheel.mouseX = 10;
    e.wheel.mouseY = 20;
    return e;
}

// What the two numbers mean depends on the event: a position for SDL_WINDOWEVENT_MOVED, a size for
// SDL_WINDOWEVENT_SIZE_CHANGED, nothing for the others used here.
SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // At most one byte less than the buffer is copied; the event was zeroed, so the text stays
    // terminated even when it is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// SDL_Event is a union and each kind of event has its own window ID member, so the type decides
// which one to write. A new kind of event in the table needs a case here, or its ID stays 0 and it
// does not belong to the test window.
void SetWindowId(SDL_Event& e, Uint32 id) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: e.key.windowID = id; break;
    case SDL_MOUSEMOTION: e.motion.windowID = id; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: e.button.windowID = id; break;
    case SDL_MOUSEWHEEL: e.wheel.windowID = id; break;
    case SDL_WINDOWEVENT: e.window.windowID = id; break;
    case SDL_TEXTINPUT: e.text.windowID = id; break;
    }
}

// x goes into the low word and y into the high word, each cut to 16 bits: Point(10, 20) is
// 0x0014000A.
LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// The cases share one window and run in table order, so later rows build on earlier ones. "left
// down while right held" expects both flags because "right down" came before it, and "not moved"
// expects nothing because "moved" already put the window at (50, 60). The wheel rows must stay
// ahead of "moved", as their screen coordinates count on the starting position.
TEST_F(StandInTest, WindowSystemEventsBecomeWindowsMessages) {
    // The client area of a 208 x 177 overlapped window at (100, 80) starts at (104, 103).
    const LPARAM released = static_cast<LPARAM>(0xC0000001u);
    // In a key message's lParam the low word is the repeat count, bit 30 says the key was down
    // before and bit 31 that it is being released. An auto-repeat is thus 0x40000001 and a release
    // 0xC0000001. Negative coordinates wrap within their words: (-5, -1) gives 0xFFFB low and
    // 0xFFFF high, together 0xFFFFFFFB. An empty list means the event must produce no message at
    // all.
    const struct {
        const char* name;
        SDL_Event event;
        std::vector<Posted> expected;
    } cases[] = {
        // Keys: virtual-key codes, letters by what they type, the rest by position.
        {"escape", Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {{WM_KEYDOWN, 27, 1}}},
        {"letter", Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), {{WM_KEYDOWN, 'A', 1}}},
        {"letter of another layout", Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q), {{WM_KEYDOWN, 'Q', 1}}},
        {"digit", Key(SDL_KEYDOWN, SDL_SCANCODE_7, SDLK_7), {{WM_KEYDOWN, '7', 1}}},
        {"digit row of another layout", Key(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_AMPERSAND), {{WM_KEYDOWN, '1', 1}}},
        {"function key", Key(SDL_KEYDOWN, SDL_SCANCODE_F5, SDLK_F5), {{WM_KEYDOWN, 0x74, 1}}},
        {"arrow", Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), {{WM_KEYDOWN, VK_LEFT, 1}}},
        {"space", Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE), {{WM_KEYDOWN, VK_SPACE, 1}}},
        {"enter", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN), {{WM_KEYDOWN, VK_RETURN, 1}}},
        {"keypad digit", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_3, SDLK_KP_3), {{WM_KEYDOWN, 0x63, 1}}},
        {"auto-repeat", Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 1), {{WM_KEYDOWN, 'A', 0x40000001}}},
        {"release", Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {{WM_KEYUP, 27, released}}},
        {"key without a code", Key(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY), {}},
        {"text", Text("a\xC3\xA9"), {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9, 1}}},
        // Mouse: held buttons as MK_ flags, client coordinates as 16-bit words.
        {"move", Motion(10, 20, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK),
         {{WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON, Point(10, 20)}}},
        {"move outside", Motion(-5, -1, 0), {{WM_MOUSEMOVE, 0, static_cast<LPARAM>(0xFFFFFFFBu)}}},
        {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), {{WM_RBUTTONDOWN, MK_RBUTTON, Point(3, 4)}}},
        {"left down while right held", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4),
         {{WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, Point(3, 4)}}},
        {"right up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6), {{WM_RBUTTONUP, MK_LBUTTON, Point(5, 6)}}},
        {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), {{WM_LBUTTONUP, 0, Point(5, 6)}}},
        {"middle double click without CS_DBLCLKS", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1, 2),
         {{WM_MBUTTONDOWN, MK_MBUTTON, Point(1, 1)}}},
        {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1), {{WM_MBUTTONUP, 0, Point(1, 1)}}},
        {"side button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), {}},
        // The wheel: WHEEL_DELTA per notch, positive away from the user, screen coordinates.
        {"wheel away", Wheel(1), {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), Point(114, 123)}}},
        {"wheel towards", Wheel(-2), {{WM_MOUSEWHEEL, MAKEWPARAM(0, -240), Point(114, 123)}}},
        {"wheel flipped", Wheel(1, SDL_MOUSEWHEEL_FLIPPED), {{WM_MOUSEWHEEL, MAKEWPARAM(0, -120), Point(114, 123)}}},
        {"wheel half notch", Wheel(0.5f), {{WM_MOUSEWHEEL, MAKEWPARAM(0, 60), Point(114, 123)}}},
        // The window.
        {"close box", WindowEvent(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, 0, 0}}},
        {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED, 50, 60), {{WM_MOVE, 0, Point(50, 60)}}},
        {"not moved", WindowEvent(SDL_WINDOWEVENT_MOVED, 50, 60), {}},
        {"resized", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 200), {{WM_SIZE, SIZE_RESTORED, Point(300, 200)}}},
        {"exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), {{WM_PAINT, 0, 0}}},
    };
    // Each case is copied, because the table is const and the window ID has to be written into the
    // event.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowId(c.event, SdlId());
        // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped
        // it, and a negative value is an error.
        ASSERT_EQ(SDL_PushEvent(&c.event), 1) << SDL_GetError();
        // Emptying the queue after each event pins a surplus message on the case that caused it.
        const std::vector<MSG> taken = Drain();
        EXPECT_EQ(Messages(taken), c.expected);
        for (const MSG& m : taken) {
            EXPECT_EQ(m.hwnd, window);
        }
    }
    // The window system's moves and sizes are the window's from then on.
    RECT client, outer;
    // The client area was moved to (50, 60), so the outer rectangle must start a frame further
    // out, at (46, 37), while the client rectangle keeps its origin at 0 and takes the new size.
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(outer.left, 50 - 4);
    EXPECT_EQ(outer.top, 60 - 23);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);

    // Events of windows that are not ours are dropped.
    SDL_Event foreign = Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // Apart from its window ID this is the same event as the table's first row, which does give a
    // message, so the ID alone must be what drops it.
    SetWindowId(foreign, SdlId() + 1000);
    SDL_PushEvent(&foreign);
    EXPECT_TRUE(Drain().empty());
}

// Five posts go in: quit, one for `window`, one for `other`, one for no window and a key for
// `window`. The filtered peeks take the key and the message of `other` out of the middle, which
// leaves WM_USER + 1, WM_USER + 3 and the quit for GetMessage.
TEST_F(StandInTest, QueueOrderAndFilters) {
    // Nothing is drained after this, so creating a window without WS_VISIBLE must leave no message
    // behind: the first peek below expects WM_USER + 1.
    HWND other = CreateWindowEx(0, "StandInTest", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PostQuitMessage(3);
    PostMessage(window, WM_USER + 1, 1, 0);
    PostMessage(other, WM_USER + 2, 2, 0);
    PostMessage(nullptr, WM_USER + 3, 3, 0);
    PostMessage(window, WM_KEYDOWN, 'X', 0);

    MSG m;
    // PM_NOREMOVE leaves the message where it is.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 1);
    // A range filter and a window filter pick later messages first.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, 'X');
    ASSERT_TRUE(PeekMessage(&m, other, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    // With its one message taken, a filter on `other` must match neither the message posted to no
    // window nor the pending quit.
    EXPECT_FALSE(PeekMessage(&m, other, 0, 0, PM_REMOVE));
    // WM_QUIT comes after every posted message although it was posted first.
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_USER + 1);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_USER + 3);
    EXPECT_EQ(m.hwnd, nullptr);
    // GetMessage returns FALSE for WM_QUIT alone, which is what ends a normal message loop. wParam
    // carries the exit code given to PostQuitMessage, and the peek after it shows that the quit is
    // delivered only once.
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessage(&m, reinterpret_cast<HWND>(1), 0, 0), -1);  // not a window
    DestroyWindow(other);
}

TEST_F(StandInTest, DispatchAndDestroy) {
    procResult = 42;
    PostMessage(window, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // The procedure's return value must come back through DispatchMessage. WM_USER is not a key
    // message, so TranslateMessage has nothing to do and says FALSE.
    EXPECT_EQ(DispatchMessage(&m), 42);
    EXPECT_TRUE(TranslateMessage(&m) == FALSE);

    // Destroying a window sends WM_DESTROY and drops what was posted to it.
    PostMessage(window, WM_USER, 0, 0);
    // Posted to no window, so it must survive the destruction that drops the message posted just
    // before it.
    PostMessage(nullptr, WM_USER + 9, 0, 0);
    // The dispatch above already recorded a WM_USER; without the clear the count of one below
    // would not hold.
    sent.clear();
    EXPECT_TRUE(DestroyWindow(window));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, WM_DESTROY);
    // From here `window` is a stale handle, and each call that gets it must fail quietly. TearDown
    // relies on that as well.
    EXPECT_EQ(GetSdlWindow(window), nullptr);
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(window));
    const std::vector<MSG> left = Drain();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].message, WM_USER + 9);
    // `m` still holds WM_USER and procResult is still 42, so a result of 0 shows that TestProc was
    // not called.
    m.hwnd = window;
    EXPECT_EQ(DispatchMessage(&m), 0);  // a destroyed window's message goes nowhere
}

TEST_F(StandInTest, PaintWaitsUntilPaintedAndComesOnce) {
    // The rectangle is the one the window already has, so neither WM_MOVE nor WM_SIZE is due and
    // only the repaint flag counts. Two requests before any painting must merge into a single
    // WM_PAINT.
    MoveWindow(window, 100, 80, 208, 177, TRUE);
    MoveWindow(window, 100, 80, 208, 177, TRUE);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // Not painted yet: still there.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // Painting, not removal from the queue, is what ends the request: TestProc passes the message
    // to DefWindowProc, which marks the window painted.
    DispatchMessage(&m);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(StandInTest, FrameIsNotionalAndTheSdlWindowIsTheClientArea) {
    // Each row grows a 100 x 50 client area into its outer rectangle. The overlapped style adds 4
    // pixels all round and 19 for the caption, so the top is -23; a menu takes 19 more, giving
    // -42. WS_CAPTION alone has 3-pixel borders, hence -22 at the top.
    const struct {
        DWORD style;
        BOOL menu;
        RECT expected;
    } frames[] = {
        {WS_OVERLAPPEDWINDOW, FALSE, {-4, -23, 104, 54}},
        {WS_OVERLAPPEDWINDOW, TRUE, {-4, -42, 104, 54}},
        {WS_CAPTION, FALSE, {-3, -22, 103, 53}},
        {WS_POPUP | WS_BORDER, FALSE, {-1, -1, 101, 51}},
        {WS_POPUP, FALSE, {0, 0, 100, 50}},
    };
    for (const auto& f : frames) {
        RECT r{0, 0, 100, 50};
        AdjustWindowRectEx(&r, f.style, f.menu, 0);
        EXPECT_EQ(r.left, f.expected.left);
        EXPECT_EQ(r.top, f.expected.top);
        EXPECT_EQ(r.right, f.expected.right);
        EXPECT_EQ(r.bottom, f.expected.bottom);
    }

    // Moves and sizes are sent at once, and only when they change something.
    EXPECT_TRUE(MoveWindow(window, -20, 10, 408, 327, FALSE));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, WM_MOVE);
    EXPECT_EQ(sent[0].lParam, MAKELPARAM(-16, 33));
    EXPECT_EQ(sent[1].message, WM_SIZE);
    EXPECT_EQ(sent[1].lParam, MAKELPARAM(400, 300));
    sent.clear();
    MoveWindow(window, -20, 10, 408, 327, FALSE);
    EXPECT_TRUE(sent.empty());

    int x, y, w, h;
    // SDL must report the client area, not the outer rectangle, since the frame exists only in the
    // arithmetic.
    SDL_GetWindowPosition(GetSdlWindow(window), &x, &y);
    SDL_GetWindowSize(GetSdlWindow(window), &w, &h);
    EXPECT_EQ(x, -16);
    EXPECT_EQ(y, 33);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(outer.left, -20);
    EXPECT_EQ(outer.bottom, 10 + 327);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    // SDL creates an OpenGL context only for a window that has this flag.
    EXPECT_TRUE(SDL_GetWindowFlags(GetSdlWindow(window)) & SDL_WINDOW_OPENGL);

    // A window smaller than its frame keeps one pixel of client area.
    MoveWindow(window, 0, 0, 2, 2, FALSE);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 1);
    EXPECT_EQ(client.bottom, 1);
}

TEST(StandIn, ClassesAndResources) {
    // These tests have no fixture, so the class is registered here in case this one runs alone.
    RegisterTestClass();
    WNDCLASSEX again{};
    again.lpfnWndProc = TestProc;
    again.lpszClassName = "standintest";  // class names ignore case
    EXPECT_EQ(RegisterClassEx(&again), 0);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(GetModuleHandle(nullptr), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetSdlWindow(nullptr), nullptr);
}

TEST(StandIn, DesktopCursorAndMessageBox) {
    // The second call must succeed too, as callers may ask for SDL's video without knowing whether
    // it is already running.
    ASSERT_TRUE(EnsureSdlVideo());
    ASSERT_TRUE(EnsureSdlVideo());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), mode.w);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), mode.h);

    // A display count: hidden below zero, and two hides need two shows.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // GTEST_SKIP leaves the test at once, so this part stands last and the checks above run on
    // every machine.
    if (HasRealDisplay()) {
        GTEST_SKIP() << "a real display would wait for a click";
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "Reason: none", "Fatal Error", MB_ICONERROR), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error: Reason: none\n");
}

}  // namespace
