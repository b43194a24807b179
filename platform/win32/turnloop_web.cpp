// The main loop in the browser: one turn per animation frame (requestAnimationFrame). When the
// turns stop, the program exits with their code, which tells the page that the show has ended.
#include <emscripten.h>

#include <cstdlib>

#include "platform/win32/turnloop.h"

namespace {

struct Loop {
    LoopTurn turn;
    void* context;
};

// The page counts the frames (Module.frameCount) and may watch them (Module.onFrame).
EM_JS(void, TellPageFrameDone, (), {
    Module.frameCount = (Module.frameCount || 0) + 1;
    if (typeof Module.onFrame === "function") Module.onFrame();
});

void Frame(void* argument) {
    const Loop& loop = *static_cast<Loop*>(argument);
    int exitCode = 0;
    if (!loop.turn(loop.context, &exitCode)) {
        emscripten_cancel_main_loop();
        std::exit(exitCode);
    }
    TellPageFrameDone();
}

}  // namespace

int RunTurnLoop(LoopTurn turn, void* context) {
    static Loop loop;
    loop = {turn, context};
    // 0 frames a second: the browser's animation frames. Never returns.
    emscripten_set_main_loop_arg(Frame, &loop, 0, 1);
    return 0;
}
