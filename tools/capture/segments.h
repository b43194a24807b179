// A video capture in segments: the show's frames split into spans that separate processes (or
// machines) draw at the same time, each on the virtual clock from its own first frame, and join
// without re-encoding. The split balances what each span costs: its frames, which cost more in
// the opening than in the closing, and the frames before it, which its process runs through
// without pixel work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// Frames first .. end - 1.
struct FrameSpan {
    std::int64_t first = 0, end = 0;
    std::int64_t Count() const { return end - first; }
    bool operator==(const FrameSpan&) const = default;
};

// The frames of a capture from the show's start up to show second `until`, its frame included
// (the show's last frame at most).
FrameSpan CaptureFrames(int fps, double until);
// The frames of a segment from show second `from` up to `until`, its frame left out, so that the
// segment after it can start there (up to the show's end).
FrameSpan SegmentFrames(int fps, double from, double until);

// Milliseconds a frame costs a segment's process on two cores (render, read-back, encode), by
// the part of the show it is in, and a frame run through without pixels before its span.
struct SegmentCosts {
    double openingMs, closingMs, skippedMs;
};
extern const SegmentCosts MeasuredSegmentCosts;

// `count` spans, in order, that together are `whole`, none empty, such that the costliest one
// costs as little as can be; fewer when `whole` has fewer frames.
std::vector<FrameSpan> PlanSegments(FrameSpan whole, int fps, int count,
                                    const SegmentCosts& costs = MeasuredSegmentCosts);

// The comment tag a segment's file carries, so that a join finds where it belongs.
std::string SegmentComment(FrameSpan span, int fps);
bool ReadSegmentComment(const std::string& comment, FrameSpan& span, int& fps);

// How many segments run at once, and with how many of llvmpipe's threads each, on `cores`
// cores: two cores a segment (its drawing and its encoder), or the threads LP_NUM_THREADS asks.
struct SegmentParallelism {
    int jobs = 1;
    int threadsPerJob = 1;
};
SegmentParallelism ChooseParallelism(int cores, int jobs /* 0: from the cores */, int llvmpipeThreads /* 0: unset */);
// The cores this process may run on (taskset and cgroups included).
int AvailableCores();

}  // namespace capture
