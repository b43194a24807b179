// Adapters from the window system: SDL's displays and the display-mode lists built from them.
#include <SDL.h>

#include <algorithm>
#include <tuple>

#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/win32/windowsystem.h"

namespace d3d8 {

const DisplaySize kStandardModes[] = {
    {320, 240, 0},    {400, 300, 0},    {512, 384, 0},    {640, 480, 0},    {800, 600, 0},
    {1024, 768, 0},   {1152, 864, 0},   {1280, 720, 0},   {1280, 800, 0},   {1280, 960, 0},
    {1280, 1024, 0},  {1360, 768, 0},   {1366, 768, 0},   {1440, 900, 0},   {1600, 900, 0},
    {1600, 1200, 0},  {1680, 1050, 0},  {1920, 1080, 0},  {1920, 1200, 0},  {2560, 1440, 0},
    {2560, 1600, 0},  {3840, 2160, 0},
};
const std::size_t kStandardModeCount = std::size(kStandardModes);

namespace {

constexpr UINT kDefaultRefresh = 60;

void AddMode(std::vector<D3DDISPLAYMODE>* modes, const DisplaySize& size, UINT refresh) {
    if (size.width == 0 || size.height == 0) return;
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) modes->push_back({size.width, size.height, refresh, format});
}

auto ModeKey(const D3DDISPLAYMODE& m) { return std::make_tuple(m.Width, m.Height, static_cast<DWORD>(m.Format), m.RefreshRate); }

DisplayInfo VirtualDisplay() {
    DisplayInfo display;
    display.name = "Virtual display (offscreen)";
    display.desktop = kVirtualDisplay;
    return display;
}

D3DFORMAT DesktopFormat(Uint32 sdlFormat) {
    return SDL_BITSPERPIXEL(sdlFormat) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

DisplayInfo SdlDisplay(int index) {
    DisplayInfo display;
    const char* name = SDL_GetDisplayName(index);
    display.name = name ? name : "Display " + std::to_string(index);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(index, &desktop) == 0) {
        display.desktop = {static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                           static_cast<UINT>(std::max(desktop.refresh_rate, 0))};
        display.desktopFormat = DesktopFormat(desktop.format);
    }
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

std::vector<D3DDISPLAYMODE> BuildModeList(const DisplayInfo& display) {
    const UINT desktopRefresh = display.desktop.refreshRate ? display.desktop.refreshRate : kDefaultRefresh;
    std::vector<D3DDISPLAYMODE> modes;
    for (const DisplaySize& own : display.modes) AddMode(&modes, own, own.refreshRate ? own.refreshRate : desktopRefresh);
    AddMode(&modes, display.desktop, desktopRefresh);
    for (const DisplaySize& standard : kStandardModes)
        if (standard.width <= display.desktop.width && standard.height <= display.desktop.height)
            AddMode(&modes, standard, desktopRefresh);
    std::sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) { return ModeKey(a) < ModeKey(b); });
    modes.erase(std::unique(modes.begin(), modes.end(), [](const auto& a, const auto& b) { return ModeKey(a) == ModeKey(b); }),
                modes.end());
    return modes;
}

std::vector<DisplayInfo> QuerySdlDisplays(bool* initialised) {
    ApplySdlProcessHints();
    *initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::vector<DisplayInfo> displays;
    const char* driver = *initialised ? SDL_GetCurrentVideoDriver() : nullptr;
    // The offscreen driver's display is a placeholder; the virtual adapter stands for it.
    const bool offscreen = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0;
    if (!offscreen) {
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            DisplayInfo display = SdlDisplay(i);
            if (display.desktop.width > 0 && display.desktop.height > 0) displays.push_back(std::move(display));
        }
    }
    if (displays.empty()) displays.push_back(VirtualDisplay());
    return displays;
}

}  // namespace d3d8
