// ostrel-capture: the show on a virtual clock, as PNG pictures of chosen times, a video with its
// music, device call traces of chosen frames, or the render time of every frame.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/program.h"
#include "headers/3deng_dx8/3dengine.h"
#include "platform/d3d8/trace/tracerecording.h"
#include "platform/picture/pngwrite.h"
#include "tools/capture/frametimes.h"
#include "tools/capture/options.h"
#include "tools/capture/showaudio.h"
#include "app/virtualrun.h"
#include "tools/capture/videoencoder.h"
#include "tools/cli/commandline.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

int Fail(const std::string& message) {
    std::fprintf(stderr, "ostrel-capture: %s\n", message.c_str());
    return 1;
}

// One line, rewritten in place on a terminal: show time, frames a second, time left.
class Progress {
public:
    Progress(std::int64_t lastFrame_, int fps_) : lastFrame(lastFrame_), fps(fps_), start(Clock::now()), shown(start) {}
    void Frame(std::int64_t n, double showSeconds) {
        const auto now = Clock::now();
        if (!isatty(STDERR_FILENO) || now - shown < std::chrono::milliseconds(250)) return;
        shown = now;
        const double wall = std::chrono::duration<double>(now - start).count();
        const double rate = (n + 1) / std::max(wall, 1e-6);
        const double left = (lastFrame - n) / std::max(rate, 1e-6);
        std::fprintf(stderr, "\rshow %6.2f s  %6.1f frames/s  %4.0f s left ", showSeconds, rate, left);
    }
    void Done(std::int64_t frames) {
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (isatty(STDERR_FILENO)) std::fputc('\n', stderr);
        std::fprintf(stderr, "%lld frames in %.1f s (%.1f frames/s, %.2f show seconds a second)\n",
                     static_cast<long long>(frames), wall, frames / std::max(wall, 1e-6),
                     double(frames) / fps / std::max(wall, 1e-6));
    }

private:
    std::int64_t lastFrame;
    int fps;
    Clock::time_point start, shown;
};

// Draws frames from 0 on through `frame` (which draws frame n and does what the output needs)
// until `last`, an interruption, or `frame` answering false; shows the progress. Returns the
// number of frames done.
template <typename Frame>
std::int64_t EachFrame(std::int64_t last, int fps, Frame&& frame) {
    Progress progress(last, fps);
    std::int64_t n = 0;
    for (; n <= last && !interrupted; ++n) {
        if (!frame(n)) break;
        progress.Frame(n, double(n) / fps);
    }
    progress.Done(n);
    return n;
}

// The last frame of a run through the show: the one of --until, or the show's last.
std::int64_t LastFrame(const VirtualRun& runner, const capture::Options& options) {
    return std::min(runner.FrameAt(options.until), runner.FrameCount() - 1);
}

// PNG pictures and device call traces of chosen times, into the --out folder.
int MakeStills(VirtualRun& runner, const capture::Options& options) {
    std::set<std::int64_t> pictures, traces;
    for (double t : options.pictureTimes) pictures.insert(runner.FrameAt(t));
    for (double t : options.traceTimes) traces.insert(runner.FrameAt(t));
    std::set<std::int64_t> stills = pictures;
    stills.insert(traces.begin(), traces.end());
    StillsLoop loop(runner, stills);
    picture::ArgbImage image;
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
            if (!runner.ReadFrame(image) || !picture::WritePngRgb(file, image)) {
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

// A video of the frames with the music rendered for the same frames, through ffmpeg.
int MakeVideo(VirtualRun& runner, const capture::Options& options) {
    const std::int64_t last = LastFrame(runner, options);
    const std::string audioFile = options.videoFile + ".audio.wav";
    std::string error;
    capture::VideoEncoder video;
    const auto [width, height] = runner.FrameSize();
    if (!capture::WriteShowAudio(audioFile, options.fps, last + 1, error) ||
        !video.Open(options.videoFile, width, height, options.fps, audioFile, error)) {
        fs::remove(audioFile);
        return Fail(error);
    }
    if (!runner.KeepFrameCopies()) return Fail("the device cannot keep copies of its frames");
    picture::ArgbImage image;
    int status = 0;
    const std::int64_t done = EachFrame(last, options.fps, [&](std::int64_t n) {
        if (!runner.RenderFrame(n)) return false;
        // The frame before this one goes to the video while this one may still be drawing.
        if (n > 0 && (!runner.ReadFrameCopy(1, image) || !video.WriteFrame(image))) {
            status = Fail("ffmpeg stopped taking frames");
            return false;
        }
        return true;
    });
    if (status == 0 && done > 0 && (!runner.ReadFrameCopy(0, image) || !video.WriteFrame(image)))
        status = Fail("ffmpeg stopped taking frames");
    if (!video.Close() && status == 0) status = Fail("ffmpeg could not finish " + options.videoFile);
    fs::remove(audioFile);
    if (status == 0) std::printf("%s\n", options.videoFile.c_str());
    return status;
}

// Each frame's render time, per part of the show, and the start-up time.
int ReportTiming(VirtualRun& runner, const capture::Options& options, Clock::time_point launched) {
    capture::FrameTimes timing;
    EachFrame(LastFrame(runner, options), options.fps, [&](std::int64_t n) {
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
    EachFrame(LastFrame(runner, options), options.fps, [&](std::int64_t n) { return runner.RenderFrame(n); });
    return 0;
}

// What cannot be made, found before the show starts: "" when every output can be written.
std::string OutputProblem(const capture::Options& options) {
    if (!options.outFolder.empty()) {
        std::error_code ec;
        fs::create_directories(options.outFolder, ec);
        if (ec || access(options.outFolder.c_str(), W_OK) != 0) return "cannot write to " + options.outFolder;
    }
    if (!options.videoFile.empty()) {
        const fs::path folder = fs::absolute(options.videoFile).parent_path();
        if (!fs::is_directory(folder) || access(folder.c_str(), W_OK) != 0)
            return "cannot write " + options.videoFile + ": no writable folder " + folder.string();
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

    signal(SIGINT, OnInterrupt);
    signal(SIGTERM, OnInterrupt);
    signal(SIGPIPE, SIG_IGN);
    VirtualRun runner(options.fps, options.width, options.height);
    if (!runner.Start()) return Fail("the program could not start (see the message above)");

    int status = 0;
    switch (capture::OutputOf(options)) {
        case capture::Output::Stills: status = MakeStills(runner, options); break;
        case capture::Output::Video: status = MakeVideo(runner, options); break;
        case capture::Output::Timing: status = ReportTiming(runner, options, launched); break;
        case capture::Output::Speed: status = DrawEveryFrame(runner, options); break;
    }
    runner.Finish();
    if (interrupted) std::fprintf(stderr, "ostrel-capture: interrupted; what was made so far is finished\n");
    return interrupted ? 130 : status;
}
