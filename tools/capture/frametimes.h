// Render time of every frame, summed up per part of the show: median, 95th percentile and the
// slowest frames.
#pragma once

#include <cstdio>
#include <vector>

namespace capture {

class FrameTimes {
public:
    void Add(double showSeconds, double renderSeconds) { frames.push_back({showSeconds, renderSeconds}); }
    // From the process's start to the first show frame drawn.
    void SetStartUp(double seconds) { startUp = seconds; }
    void Report(std::FILE* out) const;

private:
    struct Frame {
        double show, render;
    };
    std::vector<Frame> frames;
    double startUp = 0;
};

}  // namespace capture
