/*
 * Makes one video from several child captures. The parallelism is chosen first and passed on
 * through the environment, then one child a segment is started, and the music is encoded here
 * while they draw. After every started child has been waited for, the part files are joined with
 * the music and removed, whether or not the join succeeded. AbortCleanup objects cover the
 * children and the temporary files along the way.
 */
#include "tools/capture/segmentrun.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/capture/interrupts.h"
#include "tools/capture/join.h"
#include "tools/capture/process.h"
#include "tools/capture/segments.h"

namespace capture {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seventeen significant digits bring back the same double when read, so a child plans its frames
// from exactly this `until`.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// This program's command line for segment k of n.
std::vector<std::string> SegmentArguments(const Options& options, const std::string& file, int k, int n) {
    // The link is resolved because StartProcess wants a path in arguments[0] and does not search
    // PATH.
    std::vector<std::string> arguments = {fs::read_symlink("/proc/self/exe").string(),
                                          "--video", file,
                                          "--segment", std::to_string(k) + "/" + std::to_string(n),
                                          "--until", NumberText(options.until),
                                          "--fps", std::to_string(options.fps),
                                          "--quiet"};
    // Width 0 means the configured size, so no size is passed on.
    if (options.width > 0) arguments.insert(arguments.end(), {"--size", std::to_string(options.width) + "x" + std::to_string(options.height)});
    if (options.stretch) arguments.push_back("--stretch");
    if (options.lossless) arguments.push_back("--lossless");
    // The GL profile travels in OSTREL_GL, which --gl set.
    return arguments;
}

}  // namespace

int MakeVideoInSegments(const Options& options) {
    // Read before the setenv below replaces it. Text that is not a number counts as 0, the same as
    // unset.
    const char* threadsAsked = std::getenv("LP_NUM_THREADS");
    const SegmentParallelism parallel =
        ChooseParallelism(AvailableCores(), options.jobs, threadsAsked ? std::atoi(threadsAsked) : 0);
    // Each segment's process draws with this many of llvmpipe's threads and encodes with as many.
    setenv("LP_NUM_THREADS", std::to_string(parallel.threadsPerJob).c_str(), 1);
    const auto start = Clock::now();
    // As many segments as the plan has: fewer than asked when the span has fewer frames.
    const int segments =
        static_cast<int>(PlanSegments(CaptureFrames(options.fps, options.until), options.fps, parallel.jobs).size());

    // Segments are files beside the video, removed once joined (or at an interrupt).
    std::vector<std::string> parts;
    std::vector<AbortCleanup> partsOnAbort;
    std::vector<pid_t> children;
    std::vector<AbortCleanup> forwards;
    // The children's standard output is dropped, so that nothing of theirs mixes with the file
    // name printed at the end.
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::string error;
    for (int k = 1; k <= segments && error.empty(); ++k) {
        parts.push_back(options.videoFile + ".part" + std::to_string(k) + "of" + std::to_string(segments) + ".mp4");
        partsOnAbort.push_back(AbortCleanup::RemoveFile(parts.back()));
        // The child is told the count the plan was made with, not the count it came to: 8 jobs
        // over 3 frames start 3 children as 1/8, 2/8 and 3/8, with files named "of3".
        const pid_t child = StartProcess(SegmentArguments(options, parts.back(), k, parallel.jobs), -1, devNull, error);
        // StartProcess has set `error`, which skips the music and fails the run below, after the
        // children already started have been waited for.
        if (child < 0) break;
        children.push_back(child);
        forwards.push_back(AbortCleanup::ForwardInterrupts(child));
    }
    if (devNull >= 0) close(devNull);
    std::fprintf(stderr, "ostrel-capture: %d segments at once, %d of llvmpipe's threads each, on %d cores\n",
                 segments, parallel.threadsPerJob, AvailableCores());
    // The music of the whole, encoded while the segments are drawn: the join then copies it.
    const EncodedMusic music{options.videoFile + ".music.m4a", CaptureFrames(options.fps, options.until), options.fps};
    const AbortCleanup musicOnAbort = AbortCleanup::RemoveFile(music.file);
    std::string musicError;
    // Failed music does not fail the run: the join is then given an empty EncodedMusic in its
    // place.
    const bool musicMade = error.empty() && EncodeMusic(music, musicError);
    int failed = 0;
    for (pid_t child : children) {
        const int status = WaitProcess(child);
        // 130 is 128 + SIGINT. It is no failure when this capture was interrupted too, since the
        // frames drawn so far can still be joined; without an interrupt here it counts like any
        // other status.
        if (status != 0 && !(status == 130 && Interrupted())) ++failed;
    }
    // Once waited for, a pid may be given to another process, so interrupts must no longer be
    // forwarded to it.
    forwards.clear();
    const double drawn = SecondsSince(start);
    const auto removeParts = [&] {
        // With an error code, remove does not throw, and a part that was never written is no
        // error.
        std::error_code ignored;
        for (const std::string& part : parts) fs::remove(part, ignored);
        fs::remove(music.file, ignored);
    };
    if (!error.empty() || failed > 0) {
        removeParts();
        std::fprintf(stderr, "ostrel-capture: %s\n",
                     error.empty() ? (std::to_string(failed) + " of the segments failed (see above)").c_str() : error.c_str());
        return 1;
    }
    const auto joining = Clock::now();
    // Filled in by the join; its count is what the closing line reports.
    FrameSpan joined;
    const bool made = JoinSegments(options.videoFile, parts, Interrupted(), musicMade ? music : EncodedMusic{}, joined, error);
    removeParts();
    if (!made) {
        std::fprintf(stderr, "ostrel-capture: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "%lld frames in %.1f s: segments drawn in %.1f s, joined in %.2f s\n",
                 static_cast<long long>(joined.Count()), SecondsSince(start), drawn, SecondsSince(joining));
    std::printf("%s\n", options.videoFile.c_str());
    return 0;
}

}  // namespace capture
