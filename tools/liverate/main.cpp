// ostrel-liverate: the program's own loop on the real clock (every frame with its Sleep), timed
// frame by frame: frames a second and frame periods per part of the show. With --seconds the run
// samples each effect for that many seconds instead of playing the whole show: the show clock
// jumps over the rest, and the frame across a jump is not counted.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/partreport.h"
#include "app/program.h"
#include "app/window.h"
#include "platform/d3d8/gl/gldevice.h"
#include "platform/win32/perfcounter.h"
#include "show/showparts.h"
#include "show/showpicture.h"
#include "show/showstate.h"
#include "show/showtimes.h"
#include "tools/cli/commandline.h"

namespace {

using Clock = std::chrono::steady_clock;

// The monotonic clock in nanoseconds, plus the show time skipped so far.
class SkippingCounter : public PerformanceCounterSource {
public:
    LONGLONG Frequency() override { return 1'000'000'000; }
    LONGLONG Count() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count() + skipped;
    }
    void Skip(double seconds) { skipped += static_cast<LONGLONG>(seconds * 1e9); }

private:
    LONGLONG skipped = 0;
};

SkippingCounter counter;
FramePeriods periods;
double sampleSeconds = 0;  // 0: the whole show

// The program's idle turn, timed.
void TimedTurn() {
    double show = ShowClock.ElapsedMs() / 1000.0;
    if (sampleSeconds > 0) {
        if (show >= BothEffectsPart.to + sampleSeconds) {
            RequestClose(ProgramWindow());
            return;
        }
        if (show >= sampleSeconds && show < BothEffectsPart.from) {
            counter.Skip(BothEffectsPart.from - show);
            show = ShowClock.ElapsedMs() / 1000.0;
            periods.Drop();
        }
    }
    periods.FrameStarts(show, std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
    RenderFrame();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The show in the program's own loop on the real clock: frames a second and frame periods per part.",
                 "ostrel-liverate"};
    int width = ShowPictureWidth, height = ShowPictureHeight;
    bool offscreen = false;
    cli::AddSize(
        app, 16, 8192, [&](int w, int h) { width = w, height = h; },
        "window size, one of the display modes (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    cli::AddGLProfile(app, ChooseGLProfile);
    app.add_option("--seconds", sampleSeconds,
                   "seconds of each effect to run (the heart scene from its start, both effects and the starfield "
                   "from the starfield's start); 0 runs the whole show")
        ->check(CLI::Range(0.0, ShowSeconds(ShowLengthMs) - BothEffectsPart.to));
    app.add_flag("--offscreen", offscreen, "draw offscreen (SDL's offscreen driver) instead of into a window");
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    // Before the program's clocks start: they read this counter, which runs with the real one.
    SetPerformanceCounterSource(&counter);
    OpenProgramWindow();
    const bool started = Initialise([&](EngineConfig& config) {
        config.fullscreen = false;
        config.width = width;
        config.height = height;
    });
    if (!started) return 1;
    SetIdleCallback(TimedTurn);
    RunMessageLoop(PollMessages);
    SetPerformanceCounterSource(nullptr);
    std::fputs(PerPartTable(periods.Frames()).c_str(), stdout);
    return 0;
}
