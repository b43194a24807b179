// Render time of every frame, summed up per part of the show: median, 95th percentile and the
// slowest frames.
#pragma once

#include <cstdio>
#include <vector>

namespace capture {

class FrameTimes {
public:
    void Add(double showSeconds, double renderSeconds) { frames.push_back({showSeconds, renderSeconds}); }
    void Report(std::FILE* out) const;

private:
    struct Frame {
        double show, render;
    };
    std::vector<Frame> frames;
};

}  // namespace capture
