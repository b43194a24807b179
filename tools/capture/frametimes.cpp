/*
 * Prints the start-up time, the per-part table and up to ten of the slowest frames, slowest first.
 */
#include "tools/capture/frametimes.h"

#include <algorithm>

namespace capture {

void FrameTimes::Report(std::FILE* out) const {
    std::fprintf(out, "start-up to the first show frame: %.0f ms\n", startUp * 1000.0);
    std::fputs(PerPartTable(frames).c_str(), out);
    // Sorts a copy, since Report is const and frames stay in recorded order; with no frames, shown
    // is 0 and the list is empty.
    std::vector<TimedFrame> slowest = frames;
    const std::size_t shown = std::min<std::size_t>(10, slowest.size());
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(shown), slowest.end(),
                      [](const TimedFrame& a, const TimedFrame& b) { return a.seconds > b.seconds; });
    std::fprintf(out, "slowest frames:");
    for (std::size_t i = 0; i < shown; ++i)
        std::fprintf(out, " %.2f s (%.1f ms)", slowest[i].show, slowest[i].seconds * 1000.0);
    std::fprintf(out, "\n");
}

}  // namespace capture
