// ostrel-replay: replays device call traces on the GL device and writes their snapshots as PNG.
// Exit status 0 when every trace replayed without an error and wrote its snapshots, 1 when any
// line failed or a trace wrote nothing, 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/d3d8/gl/gldevice.h"
#include "platform/win32/windows.h"
#include "platform/win32/windowsystem.h"
#include "tools/cli/commandline.h"
#include "tools/replay/tracereplay.h"

namespace {

// AddOptions binds the parser to these fields by reference, so the object has to stay alive until
// cli::Parse has returned. The width, height and budget land directly in options, which main then
// hands to each replay unchanged.
struct Arguments {
    std::vector<std::filesystem::path> traces;
    std::filesystem::path out;
    replay::ReplayOptions options;
    bool window = false;
};

void AddOptions(CLI::App& app, Arguments& args) {
    app.description(
        "Replays device call traces (docs/trace-format.md) and writes each snapshot as\n"
        "DIR/<trace>-<snapshot>.png.");
    app.add_option("TRACE", args.traces, "trace files")->required();
    app.add_option("--out", args.out, "folder for the pictures")->type_name("DIR")->required();
    cli::AddSize(
        app, 1, 16384,
        [&args](int width, int height) {
            args.options.width = static_cast<UINT>(width);
            args.options.height = static_cast<UINT>(height);
        },
        "back-buffer size");
    cli::AddGLProfile(app, ChooseGLProfile);
    // The value is typed in MiB and stored in bytes: 256 becomes 256 << 20 = 268435456. The range
    // check caps it at 2^20 MiB, so the shift gives at most 2^40 and cannot overflow 64 bits.
    app.add_option_function<std::uint64_t>(
           "--texture-budget", [&args](std::uint64_t mib) { args.options.textureBudget = mib << 20; },
           "most texture memory a trace may have in use, in MiB (" +
               std::to_string(replay::kDefaultTextureBudget >> 20) + "); textures past it are refused")
        ->type_name("MIB")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 20));
    app.add_flag("--window", args.window, "show the replay in a window when there is a display");
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    CLI::App app("", "ostrel-replay");
    AddOptions(app, args);
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    std::error_code error;
    // The error code is not read, because is_directory below decides: a folder that already exists
    // is as good as a new one.
    std::filesystem::create_directories(args.out, error);
    if (!std::filesystem::is_directory(args.out)) {
        std::fprintf(stderr, "ostrel-replay: cannot make the folder %s\n", args.out.c_str());
        return 1;
    }
    if (args.window) {
        args.options.window = OpenToolWindow("ostrel-replay", static_cast<int>(args.options.width),
                                             static_cast<int>(args.options.height));
        // A missing display is not an error. The window stays null, the traces replay offscreen
        // and the exit status is unaffected.
        if (args.options.window == nullptr) std::fprintf(stderr, "ostrel-replay: no display, replaying offscreen\n");
    }
    int errors = 0;
    // A failing trace does not stop the ones after it; the error counts add up and decide the exit
    // status at the end.
    for (const std::filesystem::path& trace : args.traces) {
        errors += replay::ReplayTraceFile(trace, args.out, args.options, std::cerr);
    }
    if (args.options.window != nullptr) DestroyWindow(args.options.window);
    return errors == 0 ? 0 : 1;
}
