#include "tools/capture/segments.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "show/showtimes.h"
#include "tools/capture/options.h"

namespace capture {

// Measured at 800x600, 60 frames a second, on two cores of a 15-core machine with other work on
// it (taskset, LP_NUM_THREADS=2), two rounds each: segments of 10 s as videos (--from 10 --until
// 20 and --from 70 --until 80) less segments of 0.1 s from the same starts, 15.1 and 17.0 ms a
// frame in the opening, 10.0 and 9.2 in the closing; and a 0.1 s segment from 100 s less one from
// 0, 0.578 and 0.590 ms a frame run through. Only the proportions matter to the plan.
const SegmentCosts MeasuredSegmentCosts{16.0, 9.6, 0.585};

namespace {

double FrameCost(std::int64_t frame, int fps, const SegmentCosts& costs) {
    // The effects overlap from the starfield's start; the heart scene's cost lasts to its end.
    return frame * 1000 < std::int64_t{HeartSceneWindow.endMs} * fps ? costs.openingMs : costs.closingMs;
}

}  // namespace

FrameSpan CaptureFrames(int fps, double until) {
    return {0, std::min<std::int64_t>(std::llround(until * fps), ShowFrameCount(fps) - 1) + 1};
}

FrameSpan SegmentFrames(int fps, double from, double until) {
    return {std::llround(from * fps), std::min<std::int64_t>(std::llround(until * fps), ShowFrameCount(fps))};
}

std::vector<FrameSpan> PlanSegments(FrameSpan whole, int fps, int count, const SegmentCosts& costs) {
    count = static_cast<int>(std::clamp<std::int64_t>(count, 1, std::max<std::int64_t>(whole.Count(), 1)));
    // prefix[i]: the cost of frames whole.first .. whole.first + i - 1.
    std::vector<double> prefix(static_cast<std::size_t>(whole.Count()) + 1, 0.0);
    for (std::int64_t i = 0; i < whole.Count(); ++i)
        prefix[i + 1] = prefix[i] + FrameCost(whole.first + i, fps, costs);
    const auto segmentCost = [&](std::int64_t from, std::int64_t to) {  // offsets into whole
        return costs.skippedMs * double(whole.first + from) + prefix[to] - prefix[from];
    };
    // Each span as long as `limit` allows, and the spans' ends; a frame costs more to draw than
    // to run through, so a span that ends later never makes the next one cost more.
    const auto split = [&](double limit) {
        std::vector<std::int64_t> ends;
        std::int64_t from = 0;
        while (from < whole.Count() && static_cast<int>(ends.size()) < count) {
            std::int64_t to = from + 1;
            // The furthest end within the limit, by bisection over the cumulative costs.
            std::int64_t lo = from + 1, hi = whole.Count();
            while (lo <= hi) {
                const std::int64_t mid = (lo + hi) / 2;
                if (segmentCost(from, mid) <= limit) to = mid, lo = mid + 1;
                else hi = mid - 1;
            }
            ends.push_back(to);
            from = to;
        }
        return ends;
    };
    double lo = 0, hi = segmentCost(0, whole.Count());
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        const std::vector<std::int64_t> ends = split(mid);
        if (!ends.empty() && ends.back() == whole.Count()) hi = mid;
        else lo = mid;
    }
    // hi always covers the whole (at first with one span).
    std::vector<std::int64_t> ends = split(hi);
    // Costs so even that fewer spans cover the whole as cheaply: the longest are halved.
    while (static_cast<int>(ends.size()) < count) {
        std::size_t longest = 0;
        std::int64_t longestFrom = 0, longestCount = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const std::int64_t from = i == 0 ? 0 : ends[i - 1];
            if (ends[i] - from > longestCount) longest = i, longestFrom = from, longestCount = ends[i] - from;
        }
        ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(longest), longestFrom + longestCount / 2);
    }
    std::vector<FrameSpan> spans;
    std::int64_t from = 0;
    for (std::int64_t to : ends) {
        spans.push_back({whole.first + from, whole.first + to});
        from = to;
    }
    return spans;
}

std::string SegmentComment(FrameSpan span, int fps) {
    return "ostrel-capture segment: frames " + std::to_string(span.first) + " to " + std::to_string(span.end - 1) +
           " at " + std::to_string(fps) + " frames a second";
}

bool ReadSegmentComment(const std::string& comment, FrameSpan& span, int& fps) {
    long long first = 0, last = 0;
    int rate = 0, used = 0;
    if (std::sscanf(comment.c_str(), "ostrel-capture segment: frames %lld to %lld at %d frames a second%n", &first, &last,
                    &rate, &used) != 3 ||
        static_cast<std::size_t>(used) != comment.size() || first < 0 || last < first || rate < 1)
        return false;
    span = {first, last + 1};
    fps = rate;
    return true;
}

SegmentParallelism ChooseParallelism(int cores, int jobs, int llvmpipeThreads) {
    cores = std::max(cores, 1);
    SegmentParallelism p;
    // Two cores a segment unless the threads are asked for: one drawing with llvmpipe's
    // threads, the other encoding, which costs about as much.
    const int perJob = llvmpipeThreads > 0 ? llvmpipeThreads : 2;
    p.jobs = jobs > 0 ? jobs : std::clamp(cores / perJob, 1, MostJobs);
    p.threadsPerJob = llvmpipeThreads > 0 ? llvmpipeThreads : std::max(1, cores / p.jobs);
    return p;
}

int AvailableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace capture
