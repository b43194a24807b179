// The browser's one display: the screen the page is on, at its CSS pixel size.
#include "platform/d3d8/direct3d/direct3d.h"
#include "platform/win32/windows.h"

namespace d3d8 {

std::vector<DisplayInfo> QuerySystemDisplays(std::function<void()>*) {
    DisplayInfo display;
    display.name = "Browser screen";
    display.desktop = {static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN)), static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN)), 60};
    if (display.desktop.width == 0 || display.desktop.height == 0) return {VirtualDisplay()};
    return {display};
}

}  // namespace d3d8
