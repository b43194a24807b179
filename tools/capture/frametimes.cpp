/*
 * Sorts recorded render times into parts of the show and prints a table of them. Report picks each
 * part's frames by show time, turns seconds into milliseconds and prints median, 95th percentile
 * and maximum, then up to ten slowest frames. Reordering is done on copies, so the recorded frames
 * keep their order.
 */
#include "tools/capture/frametimes.h"

#include <algorithm>

#include "show/showtimes.h"

namespace capture {

// The first three parts meet end to end, and Report counts `from` in and `to` out, so a frame on a
// border falls into one of them, and again into the whole show.
const ShowPart ShowParts[4] = {
    {"heart scene", ShowSeconds(HeartSceneWindow.startMs), ShowSeconds(StarfieldWindow.startMs)},
    {"both effects", ShowSeconds(StarfieldWindow.startMs), ShowSeconds(HeartSceneWindow.endMs)},
    {"starfield", ShowSeconds(HeartSceneWindow.endMs), ShowSeconds(StarfieldWindow.endMs)},
    {"whole show", 0.0, ShowSeconds(ShowLengthMs)},
};

// Taken by value because nth_element reorders it. With four values the median index is 0.5 * 3 +
// 0.5 = 2, the third smallest; p = 0.95 gives 3.35, cut to 3, the largest.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    const auto k = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

void FrameTimes::Report(std::FILE* out) const {
    std::fprintf(out, "start-up to the first show frame: %.0f ms\n", startUp * 1000.0);
    std::fprintf(out, "%-14s %7s %10s %10s %10s\n", "part", "frames", "median ms", "p95 ms", "max ms");
    for (const ShowPart& part : ShowParts) {
        std::vector<double> ms;
        for (const Frame& f : frames)
            if (f.show >= part.from && f.show < part.to) ms.push_back(f.render * 1000.0);
        if (ms.empty()) continue;
        std::fprintf(out, "%-14s %7zu %10.2f %10.2f %10.2f\n", part.name, ms.size(), Percentile(ms, 0.5),
                     Percentile(ms, 0.95), *std::max_element(ms.begin(), ms.end()));
    }
    std::vector<Frame> slowest = frames;
    const std::size_t shown = std::min<std::size_t>(10, slowest.size());
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(shown), slowest.end(),
                      [](const Frame& a, const Frame& b) { return a.render > b.render; });
    std::fprintf(out, "slowest frames:");
    for (std::size_t i = 0; i < shown; ++i) std::fprintf(out, " %.2f s (%.1f ms)", slowest[i].show, slowest[i].render * 1000.0);
    std::fprintf(out, "\n");
}

}  // namespace capture
