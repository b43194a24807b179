// Frame times summed up per part of the show (show/showparts.h), in one table for every run that
// times the show: the capture tool's render times, ostrel-liverate's and the page's frame periods.
#pragma once

#include <string>
#include <vector>

struct TimedFrame {
    double show;     // show seconds of the frame
    double seconds;  // the time it took
};

// The value below which a fraction p of `values` lies (nearest rank); 0 for none.
double Percentile(std::vector<double> values, double p);

// A line a part: frames, frames a second over their summed time, median, 95th percentile and
// longest time in milliseconds, under a heading line. A part without frames is left out.
std::string PerPartTable(const std::vector<TimedFrame>& frames);

// Frame periods on the real clock: a frame's period runs from its start to the next frame's.
class FramePeriods {
public:
    // A frame starts at show seconds `show`, `now` seconds on the real clock.
    void FrameStarts(double show, double now);
    // The frame that started last gets no period (the show clock jumped during it).
    void Drop() { started_ = false; }
    const std::vector<TimedFrame>& Frames() const { return frames_; }

private:
    std::vector<TimedFrame> frames_;
    bool started_ = false;
    double show_ = 0, start_ = 0;
};
