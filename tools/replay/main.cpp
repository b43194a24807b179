// ostrel-replay: replays device call traces on the GL device and writes their snapshots as PNG.
// Usage: ostrel-replay TRACE... --out DIR [--size WxH] [--window] [--gl desktop|es3]
// Exit status 0 when every trace replayed without an error, 1 when any line failed, 2 for a
// wrong command line.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/d3d8/gl/gldevice.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsystem.h"
#include "tools/replay/tracereplay.h"

namespace {

// Reads the command line, prepares the output folder and, if asked, a window, then replays each
// trace in turn with the same options. ParseArguments fills Arguments and main hands its parts to
// ReplayTraceFile, whose error counts add up to the exit status. The window is opened before the
// first trace and destroyed after the last, because all of them share it.
struct Arguments {
    std::vector<std::filesystem::path> traces;
    std::filesystem::path out;
    replay::ReplayOptions options;
    bool window = false;
};

bool ParseSize(const std::string& text, UINT* width, UINT* height) {
    unsigned w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: 640x480 converts two items, 640x480p three and 640 only
    // one, so just the first is accepted. Both sides must lie between 1 and 16384.
    if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > 16384 || h > 16384)
        return false;
    *width = w;
    *height = h;
    // The outputs are set only on success, so a refused size leaves the caller's values alone.
    return true;
}

bool ParseArguments(int argc, char** argv, Arguments* args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value fails the i + 1 test, falls through to the "--" branch
        // and is refused there.
        if (arg == "--out" && i + 1 < argc) {
            args->out = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], &args->options.width, &args->options.height)) return false;
        } else if (arg == "--window") {
            args->window = true;
        } else if (arg == "--gl" && i + 1 < argc) {
            // The choice is not kept in args; the call itself has to make it, before any trace is
            // replayed.
            if (!ChooseGLProfile(argv[++i])) return false;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            // Anything without a leading "--" is a trace, so traces and options can be mixed. The
            // traces are replayed in the order given.
            args->traces.emplace_back(arg);
        }
    }
    return !args->traces.empty() && !args->out.empty();
}

LRESULT ReplayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// A visible window of the back buffer's size, or null without a display.
HWND OpenWindow(UINT width, UINT height) {
    if (!HasRealDisplay()) return nullptr;
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ReplayWindowProc;
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.lpszClassName = "OstrelReplay";
    RegisterClassEx(&windowClass);
    // WS_POPUP gives a window without a frame, so the whole of it is drawing area and matches the
    // back buffer's size.
    return CreateWindowEx(0, "OstrelReplay", "ostrel-replay", WS_VISIBLE | WS_POPUP, 0, 0, static_cast<int>(width),
                          static_cast<int>(height), nullptr, nullptr, windowClass.hInstance, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!ParseArguments(argc, argv, &args)) {
        std::fprintf(stderr, "usage: ostrel-replay TRACE... --out DIR [--size WxH] [--window] [--gl desktop|es3]\n");
        return 2;
    }
    std::error_code error;
    // The error_code form does not throw. Its result is not consulted, because the test below
    // decides: a folder that already exists is fine.
    std::filesystem::create_directories(args.out, error);
    if (!std::filesystem::is_directory(args.out)) {
        std::fprintf(stderr, "ostrel-replay: cannot make the folder %s\n", args.out.c_str());
        return 1;
    }
    if (args.window) {
        args.options.window = OpenWindow(args.options.width, args.options.height);
        if (args.options.window == nullptr) std::fprintf(stderr, "ostrel-replay: no display, replaying offscreen\n");
    }
    int errors = 0;
    for (const std::filesystem::path& trace : args.traces) {
        // A trace with errors does not stop the ones after it; the counts are summed for the exit
        // status.
        errors += replay::ReplayTraceFile(trace, args.out, args.options, std::cerr);
    }
    if (args.options.window != nullptr) DestroyWindow(args.options.window);
    return errors == 0 ? 0 : 1;
}
