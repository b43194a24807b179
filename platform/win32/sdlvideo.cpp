// The one initialisation of SDL for the whole process, shared by the window system, the GL
// device and the sound output.
#include <SDL.h>

#include <cstring>

#include "platform/win32/windowsystem.h"

namespace {

void ApplyProcessHints() {
    static const bool applied = [] {
        // Ctrl+C and SIGTERM end the program as they end any other; SDL would turn them into
        // an SDL_QUIT event that nothing here waits for.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        return true;
    }();
    (void)applied;
}

}  // namespace

bool EnsureSdlSubsystem(std::uint32_t sdlInitFlags) {
    ApplyProcessHints();
    if (SDL_WasInit(sdlInitFlags) == sdlInitFlags) {
        return true;
    }
    return SDL_InitSubSystem(sdlInitFlags) == 0;
}

bool EnsureSdlVideo() {
    // A failed start is not retried: the message loop asks on every turn.
    static int state = 0;  // 0 not tried, 1 running, -1 failed
    if (state == 0 || (state == 1 && SDL_WasInit(SDL_INIT_VIDEO) == 0)) {
        state = EnsureSdlSubsystem(SDL_INIT_VIDEO) ? 1 : -1;
    }
    return state == 1;
}

bool HasRealDisplay() {
    if (!EnsureSdlVideo()) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
