// The program from start-up to exit on a real X server (xvfb-run), with the GL device and a real
// audio output (SDL's file-writing audio driver). Each case runs in a child process of its own,
// since the program's state is process-wide, as a program's is.
#include "app/program.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/window.h"
#include "app/x11input.h"
#include "platform/win32/perfcounter.h"
#include "show/contentnames.h"
#include "show/effect.h"
#include "show/showfiles.h"
#include "show/showstate.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* SmallWindow =
    "fullscreen = false\nresolution = 320x240\nbpp = 32\nzbufferdepth = 24\ndevice = hal\ntnl = true\n"
    "dontcareabout = bpp,refresh,alpha,zbufferdepth,tnl,flipchain,aamode,vsync\n";

// A working folder inside the test's own, with the configuration, small scenes and, when asked,
// the show's music.
std::string ShowFolder(const char* configuration, bool withMusic) {
    std::string folder = (fs::current_path() / "show-XXXXXX").string();
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    std::ofstream("z3dinit.conf") << configuration;
    WriteHeartSceneFile(true);
    WriteStarfieldSceneFile();
    if (withMusic) fs::copy_file(OSTREL_MUSIC_MODULE, content::DataPath(content::MusicFile));
    return folder;
}

// Ends the child with 0 when every check held; the messages land on stderr for the parent.
int Check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "failed: %s\n", what);
    return ok ? 0 : 1;
}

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

std::uintmax_t AudioBytes(const std::string& file) { return fs::exists(file) ? fs::file_size(file) : 0; }

// The user ends the show early; the music, playing until then, stops with it.
int EndByUser(void (*input)(HWND)) {
    const std::string folder = ShowFolder(SmallWindow, true);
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
        ShowFolder("fullscreen = true\nresolution = 123x77\nbpp = 32\n", false);
        // Offscreen, the message goes to stderr rather than waiting for a click.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const int code = RunProgram();
        std::exit(code | Check(ProgramEngine() == nullptr, "no engine") | Check(ProgramTimeline() == nullptr, "no show built"));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "Fatal Error: ");
}

// On a virtual clock, without the music file: 111.999 s still draws, 112 s asks to close.
TEST(ProgramFlow, SilentShowEndsAtItsLength) {
    const auto run = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        VirtualCounter counter(frequency.QuadPart);
        SetPerformanceCounterSource(&counter);
        ShowFolder(SmallWindow, false);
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
