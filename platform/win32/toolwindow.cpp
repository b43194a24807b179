// The window a tool or a test shows its device's frames in.
#include "platform/win32/windowsystem.h"

HWND OpenToolWindow(const char* title, int width, int height) {
    if (!HasRealDisplay()) return nullptr;
    constexpr const char* kClassName = "OstrelToolWindow";
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassEx(&windowClass);  // refused, harmlessly, after the first window
    return CreateWindowEx(0, kClassName, title, WS_VISIBLE | WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                          windowClass.hInstance, nullptr);
}
