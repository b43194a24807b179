// The show's entry point in the browser. Without arguments: the program as natively, its start-up
// split around the viewer's click: the show is prepared at once (Module.onPrepared tells the page),
// and the click (Module._StartShowFromPage) starts the show and its music together; then one frame
// per animation frame until the show ends or Escape. With "--at T [--fps N]
// [--size WxH]": the capture tool's frames on the virtual clock up to show time T, the frames
// before it without pixel work, and the frame at T handed to the page (Module.frameDone) with its
// pixels, top row first, RGBA.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/window.h"
#include "platform/win32/turnloop.h"
#include "app/virtualrun.h"

namespace {

struct AtRequest {
    double time = 0;
    int fps = 60;  // as the capture tool
    int width = 0, height = 0;  // 0: the configuration's size
};

EM_JS(void, HandFrameToPage, (double time, int width, int height, const unsigned char* rgba), {
    const pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    if (typeof Module.frameDone === "function") Module.frameDone(time, width, height, pixels);
});

EM_JS(void, ReportAtFailure, (const char* what), {
    if (typeof Module.frameFailed === "function") Module.frameFailed(UTF8ToString(what));
});

// The frames still to draw, a slice per animation frame so that the page stays responsive.
struct AtRun {
    AtRequest request;
    VirtualRun* runner = nullptr;
    std::int64_t next = 0, wanted = 0;
};

bool AtTurn(void* context, int* exitCode) {
    AtRun& run = *static_cast<AtRun*>(context);
    const double sliceEnd = emscripten_get_now() + 50.0;
    for (; run.next < run.wanted && emscripten_get_now() < sliceEnd; ++run.next) {
        if (!run.runner->RenderFrame(run.next, false)) {
            ReportAtFailure("the show ended before that time");
            *exitCode = 1;
            return false;
        }
    }
    if (run.next < run.wanted) return true;
    picture::ArgbImage image;
    if (!run.runner->RenderFrame(run.next) || !run.runner->ReadFrame(image)) {
        ReportAtFailure("the frame could not be drawn or read");
        *exitCode = 1;
        return false;
    }
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        rgba[4 * i] = p >> 16 & 0xFF;
        rgba[4 * i + 1] = p >> 8 & 0xFF;
        rgba[4 * i + 2] = p & 0xFF;
        rgba[4 * i + 3] = 0xFF;
    }
    HandFrameToPage(run.runner->TimeOf(run.next), image.width, image.height, rgba.data());
    *exitCode = 0;
    return false;
}

int RunAt(const AtRequest& request) {
    static AtRun run;
    run.request = request;
    // Never destroyed: the page is done once the frame is handed over.
    run.runner = new VirtualRun(request.fps, request.width, request.height);
    if (!run.runner->Start()) {
        ReportAtFailure("the show could not start");
        return 1;
    }
    run.wanted = run.runner->FrameAt(request.time);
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
    AtRequest request;
    bool at = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* option = argv[i];
        const char* value = argv[i + 1];
        if (std::strcmp(option, "--at") == 0) {
            request.time = std::strtod(value, nullptr);
            at = request.time >= 0;
        } else if (std::strcmp(option, "--fps") == 0) {
            request.fps = std::max(1, std::atoi(value));
        } else if (std::strcmp(option, "--size") == 0) {
            if (std::sscanf(value, "%dx%d", &request.width, &request.height) != 2 || request.width <= 0 ||
                request.height <= 0) {
                request.width = request.height = 0;
            }
        }
    }
    return at ? RunAt(request) : RunPreparedProgram();
}
