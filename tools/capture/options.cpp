/*
 * Turns the command line into checked options or one error message. ParseOptions walks the
 * arguments once, mostly as pairs of name and value, and stops at the first bad one. Small parsers
 * check the form of numbers, lists and sizes and only say yes or no; the wording of the error is
 * left to ParseOptions. Rules that involve several options are checked after the walk, so the
 * order of the arguments does not matter to them.
 */
#include "tools/capture/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace capture {

const char* const Usage =
    "usage: ostrel-capture [--size WxH] [--fps N] [--until SECONDS] [--gl desktop|es3]\n"
    "                      [--at T1,T2,... --out DIR | --trace T1,T2,... --out DIR | --video FILE.mp4 | --timing]\n"
    "Without an output it draws every frame up to --until and reports the speed.\n"
    "Runs the show on a virtual clock, frame n at show time n / fps, from the program's folder.\n"
    "The size is one of the display modes the program can start in (320x240, 400x300, 640x480,\n"
    "800x600, 1024x768, ...); without --size the configuration's size is used.\n"
    "--gl draws on desktop OpenGL 4.5 (the default) or OpenGL ES 3.0.\n";

namespace {

// The show's length in seconds as the messages give it.
std::string LengthText() { return std::to_string(ShowLengthMs / 1000); }

// The whole text must be the number: "5s" fails because strtod stops at the s. errno is cleared
// first, as strtod sets it on overflow but never resets it, and isfinite turns away "inf" and
// "nan", which strtod accepts.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

// Times are appended, so a repeated --at adds to the earlier list. The show's length itself is
// refused, unlike with --until, because a time must lie inside the show.
bool ParseTimes(const std::string& text, std::vector<double>& times) {
    std::size_t start = 0;
    // `<=` lets the loop see the empty item after a trailing comma: "1,2," fails in ParseNumber
    // and is not quietly read as two times.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double t = 0;
        if (!ParseNumber(item, t) || t < 0 || t >= ShowSeconds(ShowLengthMs)) return false;
        times.push_back(t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !times.empty();
}

// Splits at the first x, so "640x480x2" fails on its second half, "480x2". The sides are read as
// doubles and compared with their floor, which refuses "640.5"; the casts are then exact. On
// failure `width` and `height` stay untouched.
bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    double w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192 || w != std::floor(w) || h != std::floor(h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // The one option without a value, so it is handled before the check below; as the last
        // argument it would otherwise be told that it needs one.
        if (name == "--timing") {
            options.timing = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            // For the last argument: "--fps" gives "--fps needs a value", while "foo" gives
            // "unknown argument foo".
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        double number = 0;
        if (name == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                error = "--size takes WIDTHxHEIGHT, each 16 to 8192: " + value;
                return std::nullopt;
            }
        } else if (name == "--fps") {
            if (!ParseNumber(value, number) || number < 1 || number > 240 || number != std::floor(number)) {
                error = "--fps takes a whole number from 1 to 240: " + value;
                return std::nullopt;
            }
            options.fps = static_cast<int>(number);
        } else if (name == "--until") {
            if (!ParseNumber(value, number) || number <= 0 || number > ShowSeconds(ShowLengthMs)) {
                error = "--until takes show seconds above 0, at most " + LengthText() + ": " + value;
                return std::nullopt;
            }
            options.until = number;
        } else if (name == "--at" || name == "--trace") {
            // Both options take the same kind of list and differ only in where it goes.
            auto& times = name == "--at" ? options.pictureTimes : options.traceTimes;
            if (!ParseTimes(value, times)) {
                error = name + " takes show seconds from 0 to below " + LengthText() +
                        ", separated by commas: " + value;
                return std::nullopt;
            }
        } else if (name == "--gl") {
            if (value != "desktop" && value != "es3") {
                error = "--gl takes desktop or es3: " + value;
                return std::nullopt;
            }
            // Left empty when the option is not given, and main then makes no choice of profile.
            options.gl = value;
        } else if (name == "--out") {
            options.outFolder = value;
        } else if (name == "--video") {
            options.videoFile = value;
        } else {
            error = "unknown argument " + name;
            return std::nullopt;
        }
    }
    // Pictures and traces count as one output, since a single run can make both into the same
    // folder. "--at 1 --trace 2" gives 1 and passes; "--at 1 --timing" gives 2 and is refused.
    const bool stills = !options.pictureTimes.empty() || !options.traceTimes.empty();
    const int outputs = int(stills) + int(!options.videoFile.empty()) + int(options.timing);
    // No output at all is a run that draws every frame and reports its speed.
    if (outputs > 1) {
        error = "give at most one output: --at or --trace with --out, --video, or --timing";
        return std::nullopt;
    }
    if (stills && options.outFolder.empty()) {
        error = "--at and --trace need --out DIR";
        return std::nullopt;
    }
    return options;
}

}  // namespace capture
