/*
 * Sorts timed frames into the show's parts by show time and prints a row of figures for each part
 * that has frames. A frame's period is stored only once the next frame starts.
 */
#include "app/partreport.h"

#include <algorithm>
#include <cstdio>

#include "show/showparts.h"

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    // Rounds to the nearest index: 10 values at p = 0.95 give 0.95 * 9 + 0.5 = 9.05, so index 9,
    // the largest.
    const auto k = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

std::string PerPartTable(const std::vector<TimedFrame>& frames) {
    char line[128];
    std::snprintf(line, sizeof line, "%-14s %7s %9s %10s %8s %8s\n", "part", "frames", "frames/s", "median ms",
                  "p95 ms", "max ms");
    std::string table = line;
    for (const ShowPart& part : ShowParts) {
        std::vector<double> ms;
        double total = 0;
        for (const TimedFrame& f : frames) {
            if (f.show < part.from || f.show >= part.to) continue;
            ms.push_back(f.seconds * 1000.0);
            total += f.seconds;
        }
        if (ms.empty()) continue;
        std::snprintf(line, sizeof line, "%-14s %7zu %9.1f %10.2f %8.2f %8.2f\n", part.name, ms.size(),
                      double(ms.size()) / total, Percentile(ms, 0.5), Percentile(ms, 0.95),
                      *std::max_element(ms.begin(), ms.end()));
        table += line;
    }
    return table;
}

void FramePeriods::FrameStarts(double show, double now) {
    // After Drop() nothing is stored here, so the interval across the jump is lost and this frame
    // only opens a new one.
    if (started_) frames_.push_back({show_, now - start_});
    started_ = true;
    show_ = show;
    start_ = now;
}
