/*
 * Turns option texts into numbers and refuses a value with text left over or out of range. The
 * readers that answer with a message write their results only on success, and ReadStillsRequest
 * puts the option's name before that message.
 */
#include "app/stillsrequest.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "show/showtimes.h"

namespace {

bool ReadWhole(const std::string& text, int least, int most, int& value) {
    // strtol would accept a sign or a leading space and read an empty text as 0, so these are
    // refused first.
    if (text.empty() || text[0] == '+' || text[0] == '-' || text[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    // errno catches numbers too large for long, and *end catches leftovers as in "30x". The range
    // check comes before the cast, so the value fits an int.
    if (errno != 0 || *end != '\0' || number < least || number > most) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

std::string ShowLengthText() { return std::to_string(ShowLengthMs / 1000); }

bool ReadNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite refuses. `value` may have been overwritten
    // even when the answer is false.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

std::string ReadShowTimes(const std::string& text, std::vector<double>& times) {
    std::vector<double> read;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double t = 0;
        if (!ReadNumber(item, t) || t < 0 || t >= ShowSeconds(ShowLengthMs)) {
            return "takes show seconds from 0 to below " + ShowLengthText() +
                   ", separated by commas: " + text;
        }
        read.push_back(t);
        // A trailing comma makes one more, empty item, which ReadNumber refuses: "1,2," is an
        // error.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Appended only after every item has passed, so a repeated --at adds its times to the earlier
    // ones.
    times.insert(times.end(), read.begin(), read.end());
    return "";
}

std::string ReadFrameRate(const std::string& text, int& fps) {
    if (ReadWhole(text, 1, MostFramesPerSecond, fps)) return "";
    return "takes whole frames a second from 1 to " + std::to_string(MostFramesPerSecond) + ": " + text;
}

std::string ReadFrameSize(const std::string& text, int least, int most, int& width, int& height) {
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    // Split at the first x: in "640x480x2" the height text is "480x2", which ReadWhole refuses.
    if (x != std::string::npos && ReadWhole(text.substr(0, x), least, most, w) &&
        ReadWhole(text.substr(x + 1), least, most, h)) {
        width = w, height = h;
        return "";
    }
    return "takes WIDTHxHEIGHT, each " + std::to_string(least) + " to " + std::to_string(most) + ": " + text;
}

std::string ReadStillsRequest(const std::vector<std::string>& args, StillsRequest& request) {
    StillsRequest read;
    bool at = false;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& option = args[i];
        // Options and values go in pairs, so a last argument without a partner is reported before
        // its name is checked.
        if (i + 1 == args.size()) return option + " needs a value";
        const std::string& value = args[i + 1];
        std::string problem;
        if (option == "--at") {
            problem = ReadShowTimes(value, read.times);
            at = true;
        } else if (option == "--fps") {
            problem = ReadFrameRate(value, read.fps);
        } else if (option == "--size") {
            problem = ReadFrameSize(value, LeastFrameSide, MostFrameSide, read.width, read.height);
        } else {
            return "unknown option " + option;
        }
        if (!problem.empty()) return option + " " + problem;
    }
    if (!at) return "--at is needed";
    request = read;
    return "";
}
