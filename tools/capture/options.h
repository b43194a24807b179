// The capture tool's command line.
#pragma once

#include <string>
#include <vector>

#include "app/stillsrequest.h"
#include "show/showtimes.h"

namespace CLI {
class App;
}

namespace capture {

struct Options {
    int width = 0;  // 0: the configured size
    int height = 0;
    int fps = DefaultFramesPerSecond;
    std::vector<double> pictureTimes;  // --at: show seconds to save as PNG
    std::vector<double> traceTimes;    // --trace: show seconds to save as device call traces
    std::string outFolder;             // --out
    std::string videoFile;             // --video
    bool timing = false;               // --timing: frame render times, per effect
    double until = ShowSeconds(ShowLengthMs);  // --until: last show second to run
};

// What a run makes: pictures and traces of chosen times, a video, frame times, or, without an
// output, every frame drawn and the speed reported.
enum class Output { Stills, Video, Timing, Speed };
Output OutputOf(const Options& options);

// Binds every option of the tool to `options`, with its checks: values in range, one output at
// most, --out with --at and --trace.
void AddOptions(CLI::App& app, Options& options);

}  // namespace capture
