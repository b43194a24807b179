// Adapters from SDL's displays.
#include <SDL.h>

#include <algorithm>

#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/win32/windowsystem.h"

namespace d3d8 {

namespace {

// Asks SDL for its displays and describes each by name, desktop mode and own modes.
// QuerySystemDisplays starts SDL's video, hands back the matching shutdown through its argument,
// and falls back to the virtual display when nothing usable is found.
D3DFORMAT DesktopFormat(Uint32 sdlFormat) {
    return SDL_BITSPERPIXEL(sdlFormat) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

DisplayInfo SdlDisplay(int index) {
    DisplayInfo display;
    const char* name = SDL_GetDisplayName(index);
    // SDL may return null for the name, which std::string cannot take.
    display.name = name ? name : "Display " + std::to_string(index);
    SDL_DisplayMode desktop{};
    // On failure the desktop size stays 0 x 0, and QuerySystemDisplays then leaves this display
    // out.
    if (SDL_GetDesktopDisplayMode(index, &desktop) == 0) {
        display.desktop = {static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                           static_cast<UINT>(std::max(desktop.refresh_rate, 0))};
        display.desktopFormat = DesktopFormat(desktop.format);
    }
    // SDL reports an error as a negative count, and the loop then does not run.
    const int count = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(index, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            display.modes.push_back({static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                                     static_cast<UINT>(std::max(mode.refresh_rate, 0))});
    }
    return display;
}

}  // namespace

std::vector<DisplayInfo> QuerySystemDisplays(std::function<void()>* release) {
    ApplySdlProcessHints();
    const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // SDL counts subsystem starts, so a quit is handed out only for a start that succeeded.
    if (initialised) *release = [] { SDL_QuitSubSystem(SDL_INIT_VIDEO); };
    std::vector<DisplayInfo> displays;
    const char* driver = initialised ? SDL_GetCurrentVideoDriver() : nullptr;
    // The offscreen driver's display is a placeholder; the virtual adapter stands for it.
    const bool offscreen = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0;
    if (!offscreen) {
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            DisplayInfo display = SdlDisplay(i);
            if (display.desktop.width > 0 && display.desktop.height > 0) displays.push_back(std::move(display));
        }
    }
    // Guarantees at least one adapter, also when SDL's video failed to start.
    if (displays.empty()) displays.push_back(VirtualDisplay());
    return displays;
}

}  // namespace d3d8
