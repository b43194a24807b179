// The show when the display takes its window away, on an X server of the test's own (Xvfb): the
// server ending, another client destroying the window, the server killing our client. Each ends
// the show as the close box does (shutdown runs, the music stops, exit code 0) with one line on
// stderr, never with Xlib's exit(1) or a hang. Each case runs in a child process of its own, which
// starts its own server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/program.h"
#include "app/window.h"
#include "platform/win32/windowsystem.h"
#include "tests/app/showfolder.h"

// X11's headers define macros (None, Bool, Status) that clash with names above: last.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

// An X server of our own: Xvfb picks a free display number and writes it to us.
pid_t StartXServer() {
    int numberPipe[2];
    if (pipe(numberPipe) != 0) std::abort();
    const std::string fd = std::to_string(numberPipe[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    // The server's own messages (display numbers it found taken) are not the program's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    if (posix_spawnp(&server, "Xvfb", &quiet, nullptr, const_cast<char**>(argv), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&quiet);
    close(numberPipe[1]);
    std::string number;
    char c = 0;
    while (read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(numberPipe[0]);
    if (number.empty()) std::abort();
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return server;
}

struct Loss {
    const char* name;
    // Done from a second connection to the server; `server` is the Xvfb process.
    void (*take)(pid_t server, Display* other, ::Window window);
    bool duringStartUp;  // before the device exists, or after some show frames
    const char* says;    // on stderr, the program's only message
    int lines;           // the message's lines
};

void EndServer(pid_t server, Display* other, ::Window) {
    // Our second connection goes first: the test's own, it would end the process with Xlib's exit.
    XCloseDisplay(other);
    kill(server, SIGTERM);
}
void DestroyTheWindow(pid_t, Display* other, ::Window window) {
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
}
void KillOurClient(pid_t, Display* other, ::Window window) {
    XKillClient(other, window);
    XSync(other, False);
    XCloseDisplay(other);
}

const Loss* loss = nullptr;
pid_t server = 0;
HWND window = nullptr;
int turns = 0;

void TakeTheWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(GetSdlWindow(window), &info);
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) {
        std::fprintf(stderr, "failed: a second connection to the test's X server\n");
        std::_Exit(3);
    }
    loss->take(server, other, info.info.x11.window);
}

void FramesThenLoss() {
    RenderFrame();
    if (++turns == 20 && !loss->duringStartUp) TakeTheWindow();
    if (turns == 3000) PostQuitMessage(99);
}

// The show from start-up to exit with `loss` on the way; the child's exit status says what held.
int RunWithLoss(const Loss& which) {
    loss = &which;
    server = StartXServer();
    const std::string folder = ShowFolder(SmallWindow, OSTREL_MUSIC_MODULE);
    const std::string audio = folder + "/audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
    // What the program says goes to a file, read back at the end.
    const std::string said = folder + "/stderr.txt";
    const int realStderr = dup(2);
    if (!freopen(said.c_str(), "w", stderr)) std::abort();
    window = OpenProgramWindow();
    if (loss->duringStartUp) TakeTheWindow();
    const bool started = Initialise();
    SetIdleCallback(FramesThenLoss);
    const WPARAM code = started ? RunMessageLoop(PollMessages) : 0;
    const std::uintmax_t played = AudioBytes(audio);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::fflush(stderr);
    dup2(realStderr, 2);
    std::ifstream lines(said);
    std::string line, all;
    int count = 0;
    while (std::getline(lines, line)) {
        // SDL's file-writing audio driver announces itself: the test's, not the program's.
        if (line.rfind("CRITICAL: ", 0) == 0) continue;
        ++count;
        all += line + "\n";
    }
    std::fprintf(stderr, "%s", all.c_str());
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    int status = Check(code == 0, "exit code 0") |
                 Check(count == loss->lines && all.find(loss->says) != std::string::npos, "one message on stderr");
    // Without a display, start-up cannot make a device: it ends at its fatal error, as any failed
    // start-up does (the message goes to stderr when no box can show).
    if (started) {
        status |= Check(turns < 3000, "ended by the loss") | Check(ProgramTimeline() == nullptr, "shutdown ran") |
                  Check(AudioBytes(audio) == played, "music stopped");
    }
    return status;
}

TEST(DisplayLoss, EndsTheShowAsTheCloseBoxDoes) {
    const Loss losses[] = {
        {"the X server ends during the show", EndServer, false, "the connection to the X server was lost: the show ends",
         1},
        {"another client destroys the window during the show", DestroyTheWindow, false,
         "the window was destroyed by another client: the show ends", 1},
        {"the server kills our client during the show", KillOurClient, false,
         "the connection to the X server was lost: the show ends", 1},
        {"another client destroys the window during start-up", DestroyTheWindow, true,
         "the window was destroyed by another client: the show ends", 1},
        // The fatal error's text has two lines: what failed and why.
        {"the X server ends during start-up", EndServer, true, "Fatal Error: ", 2},
    };
    for (const Loss& which : losses) {
        EXPECT_EXIT(std::exit(RunWithLoss(which)), ::testing::ExitedWithCode(0), which.says) << which.name;
    }
}

}  // namespace
