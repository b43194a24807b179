// ostrel-capture: the show on a virtual clock, as PNG pictures of chosen times, a video with its
// music, device call traces of chosen frames, or the render time of every frame.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <tuple>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/program.h"
#include "headers/3deng_dx8/3dengine.h"
#include "platform/d3d8/trace/tracerecording.h"
#include "platform/picture/pngwrite.h"
#include "platform/d3d8/direct3d/direct3d.h"
#include "tools/capture/frametimes.h"
#include "tools/capture/framing.h"
#include "tools/capture/interrupts.h"
#include "tools/capture/join.h"
#include "tools/capture/process.h"
#include "tools/capture/segmentrun.h"
#include "tools/capture/segments.h"
#include "tools/capture/options.h"
#include "tools/capture/showaudio.h"
#include "app/virtualrun.h"
#include "tools/capture/videoencoder.h"
#include "tools/cli/commandline.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The progress line on a terminal; --quiet leaves it out.
bool progressLine = true;

// Returns the exit code, so that main can either return it directly or keep it in `status` and
// still clean up.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ostrel-capture: %s\n", message.c_str());
    return 1;
}

// One line, rewritten in place on a terminal: show time, frames a second, time left.
class Progress {
public:
    Progress(std::int64_t lastFrame_, int fps_)
        : lastFrame(lastFrame_),
          fps(fps_),
          line(progressLine && isatty(STDERR_FILENO)),
          start(Clock::now()),
          shown(start) {}
    void Frame(std::int64_t n, double showSeconds) {
        if (!line) return;
        const auto now = Clock::now();
        if (now - shown < std::chrono::milliseconds(250)) return;
        shown = now;
        const double wall = std::chrono::duration<double>(now - start).count();
        const double rate = (n + 1) / std::max(wall, 1e-6);
        const double left = (lastFrame - n) / std::max(rate, 1e-6);
        std::fprintf(stderr, "\rshow %6.2f s  %6.1f frames/s  %4.0f s left ", showSeconds, rate, left);
    }
    void Done(std::int64_t frames) {
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (line) std::fputc('\n', stderr);
        std::fprintf(stderr, "%lld frames in %.1f s (%.1f frames/s, %.2f show seconds a second)\n",
                     static_cast<long long>(frames), wall, frames / std::max(wall, 1e-6),
                     double(frames) / fps / std::max(wall, 1e-6));
    }

private:
    std::int64_t lastFrame;
    int fps;
    // Asked once: a terminal check each frame would be a system call in the frame loop.
    bool line;
    Clock::time_point start, shown;
};

// Draws frames from 0 on through `frame` (which draws frame n and does what the output needs)
// until `last`, an interruption, or `frame` answering false; shows the progress. Returns the
// number of frames done.
template <typename Frame>
std::int64_t EachFrame(std::int64_t last, int fps, Frame&& frame) {
    Progress progress(last, fps);
    std::int64_t n = 0;
    for (; n <= last && !capture::Interrupted(); ++n) {
        if (!frame(n)) break;
        progress.Frame(n, double(n) / fps);
    }
    progress.Done(n);
    return n;
}

// The last frame of a run through the show: the one of --until, or the show's last, as a video's.
std::int64_t LastFrame(const capture::Options& options) {
    return capture::CaptureFrames(options.fps, options.until).end - 1;
}

// PNG pictures and device call traces of chosen times, into the --out folder.
int MakeStills(VirtualRun& runner, const capture::Options& options, const capture::Framing& framing) {
    std::set<std::int64_t> pictures, traces;
    for (double t : options.pictureTimes) pictures.insert(runner.FrameAt(t));
    for (double t : options.traceTimes) traces.insert(runner.FrameAt(t));
    std::set<std::int64_t> stills = pictures;
    stills.insert(traces.begin(), traces.end());
    StillsLoop loop(runner, stills);
    picture::ArgbImage image;
    capture::FrameReader reader(framing);
    int status = 0;
    // EachFrame counts the frames as the loop draws them, from 0.
    EachFrame(loop.LastFrame(), options.fps, [&](std::int64_t n) {
        const bool picture = pictures.count(n) > 0, trace = traces.count(n) > 0;
        // The loading picture was the device's first frame.
        if (trace && d3d8::trace::StartTraceRecording(runner.GetEngine()->device, options.outFolder, UINT(n + 1), 1) !=
                         D3D_OK) {
            status = Fail("cannot record a trace into " + options.outFolder);
            return false;
        }
        if (!loop.DrawNext()) return false;
        if (picture) {
            const fs::path file = fs::path(options.outFolder) / PictureName(runner.TimeOf(n));
            if (!reader.Read([&](picture::ArgbImage& drawn) { return runner.ReadFrame(drawn); }, image) ||
                !picture::WritePngRgb(file, image)) {
                status = Fail("cannot write " + file.string());
                return false;
            }
            std::printf("%s\n", file.c_str());
        }
        if (trace) std::printf("%.3f s: frame%06lld.trace\n", runner.TimeOf(n), static_cast<long long>(n + 1));
        return true;
    });
    return status;
}

// The frames this process's video holds: a segment's (without sound, tagged for the join), or
// from the show's start up to --until.
capture::FrameSpan VideoSpan(const capture::Options& options, std::string& error) {
    const capture::FrameSpan whole = capture::CaptureFrames(options.fps, options.until);
    if (options.from >= 0) return capture::SegmentFrames(options.fps, options.from, options.until);
    if (options.segments == 0) return whole;
    const std::vector<capture::FrameSpan> plan = capture::PlanSegments(whole, options.fps, options.segments);
    if (options.segment <= static_cast<int>(plan.size())) return plan[options.segment - 1];
    error = "the show up to --until has " + std::to_string(whole.Count()) + " frames, too few for " +
            std::to_string(options.segments) + " segments";
    return {};
}

// A video of the frames with the music rendered for the same frames, through ffmpeg; a
// segment's without sound. A file is finished or removed: an interrupt before the first frame,
// or an encoder that stalls or fails, leaves no file behind.
int MakeVideo(VirtualRun& runner, const capture::Options& options, const capture::Framing& framing) {
    std::string error;
    const capture::FrameSpan span = VideoSpan(options, error);
    if (!error.empty()) return Fail(error);
    if (span.Count() <= 0) return Fail("the segment holds no frame");
    const bool segment = options.from >= 0 || options.segments > 0;
    capture::VideoSettings settings;
    settings.file = options.videoFile;
    settings.fps = options.fps;
    std::tie(settings.width, settings.height) =
        framing.Bars() ? std::pair{framing.frameWidth, framing.frameHeight} : runner.FrameSize();
    settings.lossless = options.lossless;
    if (segment) {
        settings.comment = capture::SegmentComment(span, options.fps);
        // Segments share the machine: the encoder takes the threads the drawing has.
        if (const char* threads = std::getenv("LP_NUM_THREADS")) settings.threads = std::max(1, std::atoi(threads));
    } else {
        settings.audioFile = options.videoFile + ".audio.wav";
    }
    const capture::AbortCleanup audioOnAbort =
        segment ? capture::AbortCleanup() : capture::AbortCleanup::RemoveFile(settings.audioFile);
    const auto removeAudio = [&] {
        if (!segment) fs::remove(settings.audioFile);
    };
    capture::VideoEncoder video(capture::Interrupted);
    if ((!segment && !capture::WriteShowAudio(settings.audioFile, options.fps, span.first, span.Count(), error)) ||
        !video.Open(settings, error)) {
        removeAudio();
        return Fail(error);
    }
    picture::ArgbImage image;
    capture::FrameReader reader(framing);
    std::int64_t sent = 0;
    // The frame before this one goes to the video while this one may still be drawing.
    const auto send = [&](unsigned framesAgo) {
        const auto read = [&](picture::ArgbImage& drawn) { return runner.ReadFrameCopy(framesAgo, drawn); };
        if (!reader.Read(read, image) || !video.WriteFrame(image)) return false;
        ++sent;
        return true;
    };
    bool copying = false;
    // The frames before the span run without their pixel work: the show's state never depends on it.
    const std::int64_t done = EachFrame(span.end - 1, options.fps, [&](std::int64_t n) {
        if (n < span.first) return runner.RenderFrame(n, false);
        if (!copying && !(copying = runner.KeepFrameCopies())) return false;
        return runner.RenderFrame(n) && (n == span.first || send(1));
    });
    if (done > span.first && sent == done - span.first - 1) send(0);
    int status = 0;
    if (const std::string problem = video.Problem(); !problem.empty()) {
        video.Abandon();
        status = Fail(problem + "; " + options.videoFile + " removed");
    } else if (sent == 0) {
        video.Abandon();
        status = Fail(std::string(capture::Interrupted() ? "interrupted before the first frame"
                                  : !copying           ? "the device cannot keep copies of its frames"
                                                       : "no frame was made") +
                      ": " + options.videoFile + " not written");
    } else if (!video.Close(error)) {
        status = Fail(error + "; " + options.videoFile + " removed");
    }
    removeAudio();
    if (status == 0) std::printf("%s\n", options.videoFile.c_str());
    return status;
}

// Each frame's render time, per part of the show, and the start-up time.
int ReportTiming(VirtualRun& runner, const capture::Options& options, Clock::time_point launched) {
    capture::FrameTimes timing;
    EachFrame(LastFrame(options), options.fps, [&](std::int64_t n) {
        const auto before = Clock::now();
        if (!runner.RenderFrame(n)) return false;
        timing.Add(runner.TimeOf(n), runner.SyncedRenderSeconds(before));
        if (n == 0) timing.SetStartUp(std::chrono::duration<double>(Clock::now() - launched).count());
        return true;
    });
    timing.Report(stdout);
    return 0;
}

// Every frame drawn, nothing kept: the progress line reports the speed.
int DrawEveryFrame(VirtualRun& runner, const capture::Options& options) {
    EachFrame(LastFrame(options), options.fps, [&](std::int64_t n) { return runner.RenderFrame(n); });
    return 0;
}

// `--join OUT SEGMENT...`: the segments' pictures one after the other and the music once.
int JoinVideo(const capture::Options& options) {
    const auto start = Clock::now();
    capture::FrameSpan joined;
    std::string error;
    if (!capture::JoinSegments(options.joinFile, options.joinSegments, false, {}, joined, error)) return Fail(error);
    std::fprintf(stderr, "joined frames %lld to %lld in %.2f s\n", static_cast<long long>(joined.first),
                 static_cast<long long>(joined.end - 1), std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("%s\n", options.joinFile.c_str());
    return 0;
}

// What cannot be made, found before the show starts: "" when every output can be written.
std::string OutputProblem(const capture::Options& options) {
    if (!options.outFolder.empty()) {
        std::error_code ec;
        fs::create_directories(options.outFolder, ec);
        if (ec || access(options.outFolder.c_str(), W_OK) != 0) return "cannot write to " + options.outFolder;
    }
    for (const std::string& file : {options.videoFile, options.joinFile}) {
        if (file.empty()) continue;
        const fs::path folder = fs::absolute(file).parent_path();
        if (!fs::is_directory(folder) || access(folder.c_str(), W_OK) != 0)
            return "cannot write " + file + ": no writable folder " + folder.string();
        if (capture::FindProgram("ffmpeg").empty()) return "ffmpeg is not installed (Debian: apt-get install ffmpeg)";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const auto launched = Clock::now();
    capture::Options options;
    CLI::App app("", "ostrel-capture");
    capture::AddOptions(app, options);
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    if (const std::string problem = OutputProblem(options); !problem.empty()) return Fail(problem);
    progressLine = !options.quiet;

    capture::InstallInterruptHandlers();
    // These run other processes and draw nothing themselves.
    if (capture::OutputOf(options) == capture::Output::Join) return JoinVideo(options);
    if (capture::OutputOf(options) == capture::Output::Video && options.jobs >= 0) {
        const int status = capture::MakeVideoInSegments(options);
        return capture::Interrupted() ? 130 : status;
    }
    // The picture is drawn at its own size, which no standard display mode may have.
    const capture::Framing framing = capture::ChooseFraming(options.width, options.height, options.stretch);
    if (framing.frameWidth > 0) d3d8::SetVirtualDisplaySize(framing.picture.width, framing.picture.height);
    VirtualRun runner(options.fps, framing.picture.width, framing.picture.height);
    if (!runner.Start()) return Fail("the program could not start (see the message above)");

    int status = 0;
    switch (capture::OutputOf(options)) {
        case capture::Output::Stills: status = MakeStills(runner, options, framing); break;
        case capture::Output::Video: status = MakeVideo(runner, options, framing); break;
        case capture::Output::Timing: status = ReportTiming(runner, options, launched); break;
        case capture::Output::Speed: status = DrawEveryFrame(runner, options); break;
        case capture::Output::Join: break;
    }
    runner.Finish();
    if (!capture::Interrupted()) return status;
    if (status == 0) std::fprintf(stderr, "ostrel-capture: interrupted; what was made so far is finished\n");
    return 130;
}
