// Display-mode lists of adapters, and the virtual display.
#include <algorithm>
#include <tuple>

#include "platform/d3d8/direct3d/direct3d.h"

namespace d3d8 {

// Gathers an adapter's candidate modes from its own list, the desktop size and this table, then
// sorts them and drops repeats. The virtual display's size is file-wide state that VirtualDisplay
// copies, so a new size reaches only displays built after it is set.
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

DisplaySize virtualDisplaySize = kVirtualDisplay;

// A size with a zero side adds nothing, so a display of unknown size gives no unusable modes.
void AddMode(std::vector<D3DDISPLAYMODE>* modes, const DisplaySize& size, UINT refresh) {
    if (size.width == 0 || size.height == 0) return;
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) modes->push_back({size.width, size.height, refresh, format});
}

auto ModeKey(const D3DDISPLAYMODE& m) { return std::make_tuple(m.Width, m.Height, static_cast<DWORD>(m.Format), m.RefreshRate); }

}  // namespace

std::vector<D3DDISPLAYMODE> BuildModeList(const DisplayInfo& display) {
    const UINT desktopRefresh = display.desktop.refreshRate ? display.desktop.refreshRate : kDefaultRefresh;
    std::vector<D3DDISPLAYMODE> modes;
    for (const DisplaySize& own : display.modes) AddMode(&modes, own, own.refreshRate ? own.refreshRate : desktopRefresh);
    AddMode(&modes, display.desktop, desktopRefresh);
    // Both sides must fit: a 1440 x 1080 desktop takes 1440 x 900 but not 1600 x 900.
    for (const DisplaySize& standard : kStandardModes)
        if (standard.width <= display.desktop.width && standard.height <= display.desktop.height)
            AddMode(&modes, standard, desktopRefresh);
    // std::unique drops only adjacent equals, so the sort must come first and use the same key. On
    // a 1920 x 1080 desktop at 60, the desktop and standard entries collapse into one per format.
    std::sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) { return ModeKey(a) < ModeKey(b); });
    modes.erase(std::unique(modes.begin(), modes.end(), [](const auto& a, const auto& b) { return ModeKey(a) == ModeKey(b); }),
                modes.end());
    return modes;
}

DisplayInfo VirtualDisplay() {
    DisplayInfo display;
    display.name = "Virtual display (offscreen)";
    // The own-mode list stays empty; BuildModeList adds the desktop size itself, so a non-standard
    // size is still offered.
    display.desktop = virtualDisplaySize;
    return display;
}

void SetVirtualDisplaySize(UINT width, UINT height) { virtualDisplaySize = {width, height, kVirtualDisplay.refreshRate}; }

}  // namespace d3d8
