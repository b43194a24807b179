// The browser's one display: the screen the page is on, at its CSS pixel size. The page scales the
// canvas to whatever screen it is on, so the screen's size does not limit the modes: every standard
// mode is offered, and the size the page chose for the back buffer (the canvas's place on this
// screen, or the page's fixed size).
#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/win32/canvaswindow.h"
#include "platform/win32/windows.h"

namespace d3d8 {

std::vector<DisplayInfo> QuerySystemDisplays(std::function<void()>*) {
    DisplayInfo display;
    display.name = "Browser screen";
    display.desktop = {static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN)), static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN)), 60};
    if (display.desktop.width == 0 || display.desktop.height == 0) display.desktop = kVirtualDisplay;
    display.modes.assign(kStandardModes, kStandardModes + kStandardModeCount);
    const windowsystem::CanvasPlace place = windowsystem::ChooseCanvasPlace();
    display.modes.push_back({static_cast<UINT>(place.backBufferWidth), static_cast<UINT>(place.backBufferHeight), 0});
    return {display};
}

}  // namespace d3d8
