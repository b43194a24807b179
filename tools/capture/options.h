// The capture tool's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "show/showtimes.h"

namespace capture {

struct Options {
    int width = 0;  // 0: the configured size
    int height = 0;
    int fps = 60;
    std::vector<double> pictureTimes;  // --at: show seconds to save as PNG
    std::vector<double> traceTimes;    // --trace: show seconds to save as device call traces
    std::string outFolder;             // --out
    std::string videoFile;             // --video
    bool timing = false;               // --timing: frame render times, per effect
    double until = ShowSeconds(ShowLengthMs);  // --until: last show second to run
    std::string gl;                    // --gl: desktop or es3 (empty: OSTREL_GL, else desktop)
};

// The options, or nothing with `error` set to what is wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const Usage;

}  // namespace capture
