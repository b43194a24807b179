// The show's entry point in the browser. Without arguments: the program as natively, its start-up
// split around the viewer's click: the show is prepared at once (Module.onPrepared tells the page),
// and the click (Module._StartShowFromPage) starts the show and its music together; then one frame
// per animation frame until the show ends or Escape. With "--at T [--fps N] [--size WxH]" (read
// as the capture tool reads them; a wrong value goes to Module.frameFailed): the capture tool's
// stills on the virtual clock, the frame at T handed to the page (Module.frameDone) with its
// pixels, top row first, RGBA.
#include <emscripten.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/stillsrequest.h"
#include "app/virtualrun.h"
#include "app/window.h"
#include "platform/win32/turnloop.h"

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
    run.runner = new VirtualRun(request.fps, request.width, request.height);
    if (!run.runner->Start()) {
        ReportAtFailure("the show could not start");
        return 1;
    }
    std::set<std::int64_t> stills;
    for (double t : request.times) stills.insert(run.runner->FrameAt(t));
    run.loop = new StillsLoop(*run.runner, stills);
    return RunTurnLoop(AtTurn, &run);
}

bool startAsked = false;

EM_JS(void, TellPagePrepared, (), {
    if (typeof Module.onPrepared === "function") Module.onPrepared();
});

// The idle turns until the click: nothing is drawn. Sound may start only after a click in the
// page, so the music starts here, in the first turn after it, with the show.
void WaitForTheStart() {
    if (!startAsked) return;
    StartPlaying();
    SetIdleCallback(RenderFrame);
    RenderFrame();
}

int RunPreparedProgram() {
    OpenProgramWindow();
    if (!PrepareShow()) {
        return 0;
    }
    SetIdleCallback(WaitForTheStart);
    TellPagePrepared();
    return static_cast<int>(RunMessageLoop(PollMessages));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void StartShowFromPage() { startAsked = true; }

int main(int argc, char** argv) {
    if (argc == 1) return RunPreparedProgram();
    StillsRequest request;
    if (const std::string problem = ReadStillsRequest({argv + 1, argv + argc}, request); !problem.empty()) {
        ReportAtFailure(problem.c_str());
        return 2;
    }
    return RunAt(request);
}
