// Render time of every frame, summed up per part of the show: median, 95th percentile and the
// slowest frames.
#pragma once

#include <cstdio>
#include <vector>

namespace capture {

// The parts of the show by the timeline's windows, in show seconds, and the whole show.
struct ShowPart {
    const char* name;
    double from, to;
};
extern const ShowPart ShowParts[4];

// The value below which a fraction p of `values` lies (nearest rank); 0 for none.
double Percentile(std::vector<double> values, double p);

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
