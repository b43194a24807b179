#include "tools/capture/frametimes.h"

#include <algorithm>

#include "show/showparts.h"

namespace capture {

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    const auto k = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

void ReportPerPart(std::FILE* out, const std::vector<TimedFrame>& frames) {
    std::fprintf(out, "%-14s %7s %9s %10s %8s %8s\n", "part", "frames", "frames/s", "median ms", "p95 ms", "max ms");
    for (const ShowPart& part : ShowParts) {
        std::vector<double> ms;
        double total = 0;
        for (const TimedFrame& f : frames) {
            if (f.show < part.from || f.show >= part.to) continue;
            ms.push_back(f.seconds * 1000.0);
            total += f.seconds;
        }
        if (ms.empty()) continue;
        std::fprintf(out, "%-14s %7zu %9.1f %10.2f %8.2f %8.2f\n", part.name, ms.size(), double(ms.size()) / total,
                     Percentile(ms, 0.5), Percentile(ms, 0.95), *std::max_element(ms.begin(), ms.end()));
    }
}

void FrameTimes::Report(std::FILE* out) const {
    std::fprintf(out, "start-up to the first show frame: %.0f ms\n", startUp * 1000.0);
    ReportPerPart(out, frames);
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
