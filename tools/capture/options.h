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

// The most segments drawn at once (each has an encoder, a file and a process to clean up after).
constexpr int MostJobs = 64;

struct Options {
    int width = 0;  // 0: the configured size
    int height = 0;
    bool stretch = false;  // --stretch: the picture drawn at the frame's size whatever its shape
    int fps = DefaultFramesPerSecond;
    std::vector<double> pictureTimes;  // --at: show seconds to save as PNG
    std::vector<double> traceTimes;    // --trace: show seconds to save as device call traces
    std::string outFolder;             // --out
    std::string videoFile;             // --video
    bool timing = false;               // --timing: frame render times, per effect
    double until = ShowSeconds(ShowLengthMs);  // --until: last show second to run
    // A video in segments: --jobs N at once (0: as many as the cores allow; -1: one process),
    // or one segment alone, --segment K of N or --from (up to --until, which it leaves out).
    int jobs = -1;
    int segment = 0, segments = 0;
    double from = -1;
    bool lossless = false;                  // --lossless: H.264 without loss
    bool quiet = false;                     // --quiet: no progress line
    std::string joinFile;                   // --join: the video the segments make
    std::vector<std::string> joinSegments;  // the segment files, in order
};

// What a run makes: pictures and traces of chosen times, a video, frame times, or, without an
// output, every frame drawn and the speed reported.
enum class Output { Stills, Video, Timing, Speed, Join };
Output OutputOf(const Options& options);

// Binds every option of the tool to `options`, with its checks: values in range, one output at
// most, --out with --at and --trace, the segment options with --video.
void AddOptions(CLI::App& app, Options& options);

}  // namespace capture
