// The one initialisation of SDL for the whole process, shared by the window system, the GL
// device and the sound output, whose audio driver is made ready along with the video.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/win32/windowstate.h"
#include "platform/win32/windowsystem.h"

void ApplySdlProcessHints() {
    static const bool applied = [] {
        // Ctrl+C and SIGTERM end the program as they end any other; SDL would turn them into
        // an SDL_QUIT event that nothing here waits for.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // With no display server to reach (no X display named, no Wayland socket named or in a
        // runtime folder) SDL would end on its offscreen driver anyway, but only after the
        // Wayland library has printed an error about the missing runtime folder.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("XDG_RUNTIME_DIR")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        return true;
    }();
    (void)applied;
}

bool EnsureSdlSubsystem(std::uint32_t sdlInitFlags) {
    ApplySdlProcessHints();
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
        PrepareSdlAudio();
    }
    // Once the X server's connection is lost SDL's video is gone: its X11 driver would fault on
    // the next window it makes (it does not check the visual the server no longer gives).
    return state == 1 && !windowsystem::X11ConnectionLost();
}

void PrepareSdlAudio() {
    // Finding and loading SDL's audio driver takes tens of milliseconds. A program that plays
    // sound opens its device in the middle of start-up, where that time would put the music
    // behind the picture; so the platform has the driver ready from the start, as an operating
    // system has its sound service. The process keeps it to the end; the sound output counts
    // itself as a further user. Without audio nothing fails here: opening a device reports it.
    static const bool prepared = [] {
        ApplySdlProcessHints();
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }();
    (void)prepared;
}

bool HasRealDisplay() {
    if (!EnsureSdlVideo()) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
