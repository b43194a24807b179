// Frame times summed up per part of the show (show/showparts.h): the capture tool's render times
// and ostrel-liverate's frame periods, in one table.
#pragma once

#include <cstdio>
#include <vector>

namespace capture {

// The value below which a fraction p of `values` lies (nearest rank); 0 for none.
double Percentile(std::vector<double> values, double p);

struct TimedFrame {
    double show;     // show seconds of the frame
    double seconds;  // the time it took
};

// Per part: frames, frames a second over their summed time, median, 95th percentile and longest
// time in milliseconds. A part without frames is left out.
void ReportPerPart(std::FILE* out, const std::vector<TimedFrame>& frames);

// The capture tool's timing: the start-up, the table per part and the slowest frames.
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
