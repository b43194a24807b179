// ostrel-capture: the show on a virtual clock, as PNG pictures of chosen times, a video with its
// music, device call traces of chosen frames, or the render time of every frame.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "headers/3deng_dx8/3dengine.h"
#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/trace/tracerecording.h"
#include "platform/picture/pngwrite.h"
#include "tools/capture/frametimes.h"
#include "tools/capture/options.h"
#include "tools/capture/showaudio.h"
#include "tools/capture/showrunner.h"
#include "tools/capture/videoencoder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<bool> interrupted{false};

// The handler only sets the flag. The frame loop reads it between frames, so the video, the trace
// and the report are still finished properly.
void OnInterrupt(int) { interrupted = true; }

// Returns the exit code, so that main can either return it directly or keep it in `status` and
// still clean up.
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
        // Nothing is drawn into a log or pipe, and on a terminal at most four times a second.
        // `shown` begins at the start time, so the first line appears after a quarter of a second.
        if (!isatty(STDERR_FILENO) || now - shown < std::chrono::milliseconds(250)) return;
        shown = now;
        const double wall = std::chrono::duration<double>(now - start).count();
        // Frame n is finished here, so n + 1 frames are done. The lower bounds keep both divisions
        // away from zero.
        const double rate = (n + 1) / std::max(wall, 1e-6);
        const double left = (lastFrame - n) / std::max(rate, 1e-6);
        std::fprintf(stderr, "\rshow %6.2f s  %6.1f frames/s  %4.0f s left ", showSeconds, rate, left);
    }
    // `frames` is a count, not the last frame's number. At 60 fps, 600 frames in 5 s give 120
    // frames/s and 600 / 60 / 5 = 2 show seconds a second.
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

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the start-up time reported by --timing includes option
    // parsing and the program's own start.
    const auto launched = Clock::now();
    std::string error;
    const auto parsed = capture::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "ostrel-capture: %s\n%s", error.c_str(), capture::Usage);
        // Exit code 2 is for a bad command line, 1 for a failure while working and 130 for an
        // interrupted run.
        return 2;
    }
    const capture::Options& options = *parsed;
    if (!options.gl.empty()) ChooseGLProfile(options.gl.c_str());

    // Output places are checked before the show starts, so that a bad path fails at once and not
    // after rendering.
    if (!options.outFolder.empty()) {
        std::error_code ec;
        fs::create_directories(options.outFolder, ec);
        if (ec || access(options.outFolder.c_str(), W_OK) != 0) return Fail("cannot write to " + options.outFolder);
    }
    if (!options.videoFile.empty()) {
        // A bare file name has an empty parent path; making it absolute first gives the working
        // directory instead.
        const fs::path folder = fs::absolute(options.videoFile).parent_path();
        if (!fs::is_directory(folder) || access(folder.c_str(), W_OK) != 0)
            return Fail("cannot write " + options.videoFile + ": no writable folder " + folder.string());
        if (capture::FindProgram("ffmpeg").empty()) return Fail("ffmpeg is not installed (Debian: apt-get install ffmpeg)");
    }

    signal(SIGINT, OnInterrupt);
    signal(SIGTERM, OnInterrupt);
    // Writing to a pipe whose reader has gone would otherwise end the process; ignored, the write
    // fails and can be reported.
    signal(SIGPIPE, SIG_IGN);

    capture::ShowRunner runner(options.fps, options.width, options.height);
    if (!runner.Start()) return Fail("the program could not start (see the message above)");

    // Sets, because two times can fall on the same frame, and because the last element is then the
    // last frame needed.
    std::set<std::int64_t> pictures, traces;
    for (double t : options.pictureTimes) pictures.insert(runner.FrameAt(t));
    for (double t : options.traceTimes) traces.insert(runner.FrameAt(t));
    std::int64_t lastFrame = std::min(runner.FrameAt(options.until), runner.FrameCount() - 1);
    if (!pictures.empty() || !traces.empty()) {
        // Chosen pictures or traces decide where the run ends, and --until no longer counts:
        // frames after the last one wanted are not run.
        lastFrame = std::max(pictures.empty() ? 0 : *pictures.rbegin(), traces.empty() ? 0 : *traces.rbegin());
    }

    picture::ArgbImage image;
    capture::VideoEncoder video;
    capture::FrameTimes timing;
    std::string audioFile;
    if (!options.videoFile.empty()) {
        // The sound for the whole run is written first, as a file the encoder is given when it
        // opens. Frames are numbered from 0, so the run has lastFrame + 1 of them.
        audioFile = options.videoFile + ".audio.wav";
        if (!capture::WriteShowAudio(audioFile, options.fps, lastFrame + 1, error)) return Fail(error);
        const auto [w, h] = runner.FrameSize();
        if (!video.Open(options.videoFile, w, h, options.fps, audioFile, error)) return Fail(error);
        if (!runner.KeepFrameCopies()) return Fail("the device cannot keep copies of its frames");
    }

    Progress progress(lastFrame, options.fps);
    int status = 0;
    std::int64_t n = 0;
    for (; n <= lastFrame && !interrupted; ++n) {
        // Recording has to be started before the frame is rendered, or its device calls would be
        // missed.
        if (traces.count(n)) {
            // The loading picture was the device's first frame.
            if (d3d8::trace::StartTraceRecording(runner.GetEngine()->device, options.outFolder, UINT(n + 1), 1) != D3D_OK) {
                status = Fail("cannot record a trace into " + options.outFolder);
                break;
            }
        }
        // Frames nobody sees run without their pixel work: the show's state never depends on it.
        const bool stillsOnly = !pictures.empty() || !traces.empty();
        const bool seen = !stillsOnly || pictures.count(n) || traces.count(n);
        const auto before = Clock::now();
        // On this exit `n` is the number of frames completed, just as after a full loop, and
        // `status` stays 0.
        if (!runner.RenderFrame(n, seen)) break;
        if (options.timing) {
            timing.Add(runner.TimeOf(n), runner.SyncedRenderSeconds(before));
            // Taken after frame 0 has been rendered and timed, so the start-up time includes
            // drawing it.
            if (n == 0) timing.SetStartUp(std::chrono::duration<double>(Clock::now() - launched).count());
        }
        if (pictures.count(n)) {
            const fs::path file = fs::path(options.outFolder) / capture::PictureName(runner.TimeOf(n));
            if (!runner.ReadFrame(image) || !picture::WritePngRgb(file, image)) {
                status = Fail("cannot write " + file.string());
                break;
            }
            std::printf("%s\n", file.c_str());
        }
        if (traces.count(n)) std::printf("%.3f s: frame%06lld.trace\n", runner.TimeOf(n), static_cast<long long>(n + 1));
        // The frame before this one goes to the video while this one may still be drawing.
        if (!options.videoFile.empty() && n > 0 && (!runner.ReadFrameCopy(1, image) || !video.WriteFrame(image))) {
            status = Fail("ffmpeg stopped taking frames");
            break;
        }
        progress.Frame(n, runner.TimeOf(n));
    }
    progress.Done(n);
    // The loop writes each frame one step late, so the last is still waiting, now as copy 0. With
    // three frames the loop writes 0 and 1 and this writes 2. n > 0 covers a run that ended before
    // any frame was drawn.
    if (!options.videoFile.empty() && status == 0 && n > 0 &&
        (!runner.ReadFrameCopy(0, image) || !video.WriteFrame(image))) {
        status = Fail("ffmpeg stopped taking frames");
    }
    runner.Finish();
    if (!options.videoFile.empty()) {
        // The encoder is closed even after a failure, but an earlier error keeps its status. The
        // sound file is removed only after that, since ffmpeg may read it until it finishes.
        if (!video.Close() && status == 0) status = Fail("ffmpeg could not finish " + options.videoFile);
        fs::remove(audioFile);
        if (status == 0) std::printf("%s\n", options.videoFile.c_str());
    }
    if (options.timing) timing.Report(stdout);
    if (interrupted) std::fprintf(stderr, "ostrel-capture: interrupted; what was made so far is finished\n");
    // 130 is the shell's code for a process ended by SIGINT, 128 + 2. It is used for SIGTERM too
    // and takes precedence over `status`.
    return interrupted ? 130 : status;
}
