// The show's entry point in the browser. Without arguments (or with only "--size WxH", which fixes
// the back buffer's size): the program as natively, its start-up split around the viewer's click:
// the show is prepared at once (Module.onPrepared tells the page), and the click
// (Module._StartShowFromPage) starts the show and its music together; then one frame per animation
// frame until the show ends or Escape, each frame's period kept for the figures of the page
// (Module._TellPartTable puts the table per part of the show in Module.partTable). The back buffer
// follows the canvas's place on the page (windowsystem::ChooseCanvasPlace): resizes and full
// screen resize it between frames. With "--at T [--fps N] [--size WxH]" (read as the capture tool
// reads them; a wrong value goes to Module.frameFailed): the capture tool's stills on the virtual
// clock, the frame at T handed to the page (Module.frameDone) with its pixels, top row first, RGBA.
#include <emscripten.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/partreport.h"
#include "app/program.h"
#include "app/stillsrequest.h"
#include "app/virtualrun.h"
#include "app/window.h"
#include "headers/3deng_dx8/3dengine.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/win32/canvaswindow.h"
#include "platform/win32/turnloop.h"
#include "show/contentnames.h"
#include "show/showstate.h"

namespace {

EM_JS(void, HandFrameToPage, (double time, int width, int height, const unsigned char* rgba), {
    const pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    if (typeof Module.frameDone === "function") Module.frameDone(time, width, height, pixels);
});

EM_JS(void, ReportAtFailure, (const char* what), {
    if (typeof Module.frameFailed === "function") Module.frameFailed(UTF8ToString(what));
});

bool HandStillToPage(VirtualRun& runner, std::int64_t n) {
    picture::ArgbImage image;
    if (!runner.ReadFrame(image)) return false;
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        rgba[4 * i] = p >> 16 & 0xFF;
        rgba[4 * i + 1] = p >> 8 & 0xFF;
        rgba[4 * i + 2] = p & 0xFF;
        rgba[4 * i + 3] = 0xFF;
    }
    HandFrameToPage(runner.TimeOf(n), image.width, image.height, rgba.data());
    return true;
}

// The stills still to draw, a slice of frames per animation frame so that the page stays
// responsive. Never destroyed: the page is done once the stills are handed over.
struct AtRun {
    VirtualRun* runner = nullptr;
    StillsLoop* loop = nullptr;
};

bool AtTurn(void* context, int* exitCode) {
    AtRun& run = *static_cast<AtRun*>(context);
    const double sliceEnd = emscripten_get_now() + 50.0;
    while (!run.loop->Done() && emscripten_get_now() < sliceEnd) {
        const std::int64_t n = run.loop->NextFrame();
        const bool still = run.loop->NextIsStill();
        if (!run.loop->DrawNext()) {
            ReportAtFailure("the show ended before that time");
            *exitCode = 1;
            return false;
        }
        if (still && !HandStillToPage(*run.runner, n)) {
            ReportAtFailure("the frame could not be drawn or read");
            *exitCode = 1;
            return false;
        }
    }
    if (!run.loop->Done()) return true;
    *exitCode = 0;
    return false;
}

int RunAt(const StillsRequest& request) {
    static AtRun run;
    windowsystem::FixCanvasBackBuffer(request.width, request.height);
    run.runner = new VirtualRun(request.fps, request.width, request.height);
    if (!run.runner->Start()) {
        ReportAtFailure("the show could not start");
        return 1;
    }
    windowsystem::PlaceCanvas(windowsystem::ChooseCanvasPlace());
    std::set<std::int64_t> stills;
    for (double t : request.times) stills.insert(run.runner->FrameAt(t));
    run.loop = new StillsLoop(*run.runner, stills);
    return RunTurnLoop(AtTurn, &run);
}

bool startAsked = false;
windowsystem::CanvasPlace canvasPlace;
FramePeriods periods;

EM_JS(void, HandPartTableToPage, (const char* table), { Module.partTable = UTF8ToString(table); });

void TimedShowFrame() {
    periods.FrameStarts(ShowClock.ElapsedMs() / 1000.0, emscripten_get_now() / 1000.0);
    RenderFrame();
}

EM_JS(void, TellPagePrepared, (), {
    if (typeof Module.onPrepared === "function") Module.onPrepared();
});

// Between frames: the canvas goes where the page's area now puts it, and the back buffer takes
// the size that place asks for, with every resource and state of the show kept.
void FollowCanvasPlace() {
    const windowsystem::CanvasPlace place = windowsystem::ChooseCanvasPlace();
    const picture::PictureRect& was = canvasPlace.shown;
    if (place.shown.x != was.x || place.shown.y != was.y || place.shown.width != was.width ||
        place.shown.height != was.height || place.devicePixelRatio != canvasPlace.devicePixelRatio) {
        windowsystem::PlaceCanvas(place);
    }
    Engine* engine = ProgramEngine();
    const bool resized = place.backBufferWidth != canvasPlace.backBufferWidth ||
                         place.backBufferHeight != canvasPlace.backBufferHeight;
    if (resized && engine && d3d8::AsModel(engine->device) &&
        SUCCEEDED(d3d8::AsModel(engine->device)->ResizeBackBuffers(place.backBufferWidth, place.backBufferHeight))) {
        engine->config.width = place.backBufferWidth;
        engine->config.height = place.backBufferHeight;
        // The window's client area is the canvas's drawing buffer.
        CentreWindow(ProgramWindow(), place.backBufferWidth, place.backBufferHeight);
        FitWindowToClient(ProgramWindow(), WS_OVERLAPPEDWINDOW);
    } else if (resized) {
        return;  // kept as it is; asked again next frame
    }
    canvasPlace = place;
}

void PlayTurn() {
    FollowCanvasPlace();
    TimedShowFrame();
}

// The idle turns until the click: nothing is drawn. Sound may start only after a click in the
// page, so the music starts here, in the first turn after it, with the show.
void WaitForTheStart() {
    FollowCanvasPlace();
    if (!startAsked) return;
    StartPlaying();
    SetIdleCallback(PlayTurn);
    TimedShowFrame();
}

int RunPreparedProgram(int fixedWidth, int fixedHeight) {
    windowsystem::FixCanvasBackBuffer(fixedWidth, fixedHeight);
    OpenProgramWindow();
    canvasPlace = windowsystem::ChooseCanvasPlace();
    const bool prepared = PrepareShow([](EngineConfig& config) {
        config.fullscreen = false;
        config.width = canvasPlace.backBufferWidth;
        config.height = canvasPlace.backBufferHeight;
    });
    if (!prepared) {
        return 0;
    }
    windowsystem::PlaceCanvas(canvasPlace);
    SetIdleCallback(WaitForTheStart);
    TellPagePrepared();
    return static_cast<int>(RunMessageLoop(PollMessages));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void StartShowFromPage() { startAsked = true; }
extern "C" EMSCRIPTEN_KEEPALIVE void TellPartTable() { HandPartTableToPage(PerPartTable(periods.Frames()).c_str()); }

// The file the show plays its music from: the page lets the show play without it, silent, as the
// program does natively.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ShowMusicPath() {
    static const std::string path = content::DataPath(content::MusicFile);
    return path.c_str();
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return RunPreparedProgram(0, 0);
    if (args.size() == 2 && args[0] == "--size") {
        int width = 0, height = 0;
        if (const std::string problem = ReadFrameSize(args[1], LeastFrameSide, MostFrameSide, width, height);
            !problem.empty()) {
            ReportAtFailure(("--size " + problem).c_str());
            return 2;
        }
        return RunPreparedProgram(width, height);
    }
    StillsRequest request;
    if (const std::string problem = ReadStillsRequest(args, request); !problem.empty()) {
        ReportAtFailure(problem.c_str());
        return 2;
    }
    return RunAt(request);
}
