// The program from start-up to exit on a real X server (xvfb-run), with the GL device and a real
// audio output (SDL's file-writing audio driver). Each case runs in a child process of its own,
// since the program's state is process-wide, as a program's is.
#include "app/program.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/window.h"
#include "app/x11input.h"
#include <X11/Xutil.h>
#include "platform/win32/perfcounter.h"
#include "show/contentnames.h"
#include "show/effect.h"
#include "show/showfiles.h"
#include "show/showstate.h"
#include "tests/app/showfolder.h"

namespace {

namespace fs = std::filesystem;

void (*sendInput)(HWND) = nullptr;
HWND window = nullptr;
int turns = 0;

// Show frames as the message loop runs them, with the user's input once the window has focus.
void FramesWithInput() {
    RenderFrame();
    ++turns;
    if (sendInput && turns >= 20 && (SDL_GetKeyboardFocus() == GetSdlWindow(window) || turns == 200)) {
        sendInput(window);
        sendInput = nullptr;
    }
    if (turns == 2000) PostQuitMessage(99);
}

// The user ends the show early; the music, playing until then, stops with it.
int EndByUser(void (*input)(HWND)) {
    const std::string folder = ShowFolder(SmallWindow, OSTREL_MUSIC_MODULE);
    const std::string audio = folder + "/audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
    window = OpenProgramWindow();
    if (!Initialise()) return Check(false, "start-up");
    SetIdleCallback(FramesWithInput);
    sendInput = input;
    const WPARAM code = RunMessageLoop(PollMessages);
    const std::uintmax_t played = AudioBytes(audio);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Check(code == 0, "exit code 0") | Check(turns < 2000, "ended by the input") |
           Check(ProgramTimeline() == nullptr, "shutdown ran") | Check(played > 0, "music played") |
           Check(AudioBytes(audio) == played, "music stopped");
}

TEST(ProgramFlow, EscapeEndsTheShow) {
    EXPECT_EXIT(std::exit(EndByUser(PressEscape)), ::testing::ExitedWithCode(0), "");
}

TEST(ProgramFlow, CloseBoxEndsTheShow) {
    EXPECT_EXIT(std::exit(EndByUser(SendDeleteWindow)), ::testing::ExitedWithCode(0), "");
}

// A device that cannot be made: one "Fatal Error" message and exit code 0 before any frame.
TEST(ProgramFlow, ConfigurationThatCannotStartShowsFatalError) {
    const auto run = [] {
        ShowFolder("fullscreen = true\nresolution = 123x77\nbpp = 32\n", nullptr);
        // Offscreen, the message goes to stderr rather than waiting for a click.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const int code = RunProgram();
        std::exit(code | Check(ProgramEngine() == nullptr, "no engine") | Check(ProgramTimeline() == nullptr, "no show built"));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "Fatal Error: ");
}

// Where the "Fatal Error" box shows on the screen, from a second X connection: 0 when it came up
// (within a minute: start-up on a busy machine is slow) wholly on the screen and centred across
// it, then closed as a window manager would close it.
int CheckFatalErrorBoxAndCloseIt() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Check(false, "second X connection");
    const Window root = DefaultRootWindow(display);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    Window box = 0;
    XWindowAttributes where{};
    for (int attempt = 0; attempt < 1200 && !box; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) continue;
        for (unsigned i = 0; i < count && !box; ++i) {
            // The title's bytes as stored, whatever text encoding the property names.
            XTextProperty name{};
            if (XGetWMName(display, children[i], &name) && name.value) {
                const std::string title(reinterpret_cast<const char*>(name.value), name.nitems);
                XWindowAttributes a;
                if (title == "Fatal Error" && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) {
                    box = children[i];
                    where = a;
                }
                XFree(name.value);
            }
        }
        if (children) XFree(children);
    }
    int status = Check(box != 0, "a \"Fatal Error\" box came up");
    if (box) {
        std::fprintf(stderr, "box at %d,%d, %dx%d on %dx%d\n", where.x, where.y, where.width, where.height, screenWidth,
                     screenHeight);
        status |= Check(where.x >= 0 && where.y >= 0 && where.x + where.width <= screenWidth &&
                            where.y + where.height <= screenHeight,
                        "the box is wholly on the screen");
        status |= Check(std::abs(where.x + where.width / 2 - screenWidth / 2) <= 1, "the box is centred across the screen");
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = box;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, box, False, NoEventMask, &e);
        XFlush(display);
    }
    XCloseDisplay(display);
    return status;
}

// A configuration file of random bytes on an X server without a window manager: the "Fatal
// Error" box shows whole, and once the user closes it the program ends with exit code 0.
TEST(ProgramFlow, FatalErrorBoxShowsWholeOnTheScreen) {
    const auto run = [] {
        XInitThreads();  // the box is looked for from a second thread
        // Windows come and go while the watcher looks; a vanished one is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        ShowFolder("", nullptr);
        std::ofstream configuration("z3dinit.conf", std::ios::binary | std::ios::trunc);
        std::uint32_t state = 12345;
        for (int i = 0; i < 600; ++i) {
            state = state * 1664525u + 1013904223u;
            configuration.put(static_cast<char>(state >> 24));
        }
        configuration.close();
        int boxStatus = 1;
        std::thread watcher([&boxStatus] { boxStatus = CheckFatalErrorBoxAndCloseIt(); });
        const int code = RunProgram();
        watcher.join();
        std::exit(code | boxStatus | Check(ProgramEngine() == nullptr, "no engine"));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "box at");
}

// On a virtual clock, without the music file: 111.999 s still draws, 112 s asks to close.
TEST(ProgramFlow, SilentShowEndsAtItsLength) {
    const auto run = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        VirtualCounter counter(frequency.QuadPart);
        SetPerformanceCounterSource(&counter);
        ShowFolder(SmallWindow, nullptr);
        window = OpenProgramWindow();
        if (!Initialise()) std::exit(Check(false, "start-up"));

        const auto frameAt = [&](LONGLONG ms) {
            counter.Advance(ms * frequency.QuadPart / 1000 - counter.Count());
            ClearColour = ColorF(1, 0, 0, 1);
            RenderFrame();
        };
        frameAt(0);
        frameAt(44000);
        frameAt(111999);
        MSG message;
        int status = Check(ClearColour.ToPacked() == 0xFF000000, "the closing effect drew at 111.999 s") |
                     Check(!PeekMessage(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE), "no close at 111.999 s");
        frameAt(112000);
        status |= Check(ClearColour.ToPacked() == 0xFFFF0000, "nothing drawn at 112 s") |
                  Check(PeekMessage(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE), "close at 112 s");
        status |= Check(RunMessageLoop(PollMessages) == 0, "exit code 0");
        std::exit(status);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
