// The capture tool's timing: each frame's render time, reported per part of the show
// (app/partreport.h) with the start-up and the slowest frames.
#pragma once

#include <cstdio>
#include <vector>

#include "app/partreport.h"

namespace capture {

class FrameTimes {
public:
    void Add(double showSeconds, double renderSeconds) { frames.push_back({showSeconds, renderSeconds}); }
    // From the process's start to the first show frame drawn.
    void SetStartUp(double seconds) { startUp = seconds; }
    void Report(std::FILE* out) const;

private:
    std::vector<TimedFrame> frames;
    double startUp = 0;
};

}  // namespace capture
