#include "app/virtualrun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "app/window.h"
#include "headers/3deng_dx8/3dengine.h"
#include "platform/d3d8/gl/gldevice.h"
#include "platform/d3d8/model/modeldevice.h"
#include "show/showstate.h"
#include "show/showtimes.h"

namespace {

LONGLONG CounterFrequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace

std::string PictureName(double seconds) {
    char name[32];
    std::snprintf(name, sizeof name, "show-%07.3f.png", seconds);
    return name;
}

// The clocks that exist before this (the show clock) read the frequency already: the virtual
// counter keeps the real one.
VirtualRun::VirtualRun(int fps_, int width_, int height_)
    : fps(fps_), width(width_), height(height_), frequency(CounterFrequency()), counter(frequency) {
    previous = SetPerformanceCounterSource(&counter);
}

VirtualRun::~VirtualRun() {
    Finish();
    SetPerformanceCounterSource(previous);
}

bool VirtualRun::Start() {
    // Drawn offscreen whatever the machine has; the window system picks the driver once. The
    // capture's sound is rendered offline, so the program's own output goes to SDL's silent one.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    OpenProgramWindow();
    const bool started = Initialise([this](EngineConfig& config) {
        config.fullscreen = false;
        config.vsync = false;
        if (width > 0) {
            config.width = width;
            config.height = height;
        }
    });
    engine = started ? ProgramEngine() : nullptr;
    finished = !started;
    return started;
}

std::int64_t VirtualRun::FrameAt(double seconds) const { return std::llround(seconds * fps); }

std::int64_t VirtualRun::FrameCount() const { return ShowFrameCount(fps); }

bool VirtualRun::RenderFrame(std::int64_t n, bool pixels) {
    if (finished) return false;
    if (pixels != drawingPixels) {
        SetGLPixelWorkSkipped(!pixels);
        drawingPixels = pixels;
    }
    // Integer ticks from the frame number: no error accumulates over the show.
    counter.Advance(n * frequency / fps - counter.Count());
    ::RenderFrame();
    MSG message;
    return !PeekMessage(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
}

d3d8::ModelDevice* VirtualRun::Model() const { return engine ? d3d8::AsModel(engine->device) : nullptr; }

bool VirtualRun::ReadFrame(picture::ArgbImage& image) {
    d3d8::ModelDevice* model = Model();
    return model != nullptr && model->ReadPresented(&image) == D3D_OK;
}

bool VirtualRun::KeepFrameCopies() {
    d3d8::ModelDevice* model = Model();
    return model != nullptr && model->KeepPresentedCopies(true) == D3D_OK;
}

bool VirtualRun::ReadFrameCopy(unsigned framesAgo, picture::ArgbImage& image) {
    d3d8::ModelDevice* model = Model();
    return model != nullptr && model->ReadPresentedCopy(framesAgo, &image) == D3D_OK;
}

double VirtualRun::SyncedRenderSeconds(std::chrono::steady_clock::time_point start) {
    using Clock = std::chrono::steady_clock;
    ReadFrame(readBack);
    const auto drawn = Clock::now();
    ReadFrame(readBack);
    const auto readAgain = Clock::now();
    return std::chrono::duration<double>((drawn - start) - (readAgain - drawn)).count();
}

std::pair<int, int> VirtualRun::FrameSize() const {
    return {static_cast<int>(engine->config.width), static_cast<int>(engine->config.height)};
}

void VirtualRun::Finish() {
    if (finished) return;
    finished = true;
    // The program's own way out: WM_CLOSE runs its shutdown, and the loop ends with the window.
    SetIdleCallback(nullptr);
    MSG message;
    if (!PeekMessage(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) {
        RequestClose(ProgramWindow());
    }
    RunMessageLoop(PollMessages);
}

StillsLoop::StillsLoop(VirtualRun& run_, std::set<std::int64_t> stills_)
    : run(run_), stills(std::move(stills_)), last(stills.empty() ? -1 : *stills.rbegin()) {}

bool StillsLoop::DrawNext() {
    if (Done()) return false;
    const bool drawn = run.RenderFrame(next, NextIsStill());
    ++next;
    return drawn;
}
