// The program's entry point. For now it opens the show's window at a 640 x 480 client size and
// runs the message loop until Escape or the close box ends it.
#include "app/window.h"

namespace {

HWND window = nullptr;

int OnKeyDown(HWND, WPARAM key) {
    if (key == VK_ESCAPE) {
        RequestClose(window);
    }
    // Every key is consumed, so none reaches DefWindowProc.
    return 0;
}

// Runs from WM_CLOSE before the window is destroyed; nothing is held open yet.
int OnClose(HWND, WPARAM) { return 0; }

void OnIdle() { Sleep(10); }

}  // namespace

int main() {
    RegisterWindowClass();
    window = CreateMainWindow("Ostrel for Vantorel & Quessa", CentreX, CentreY, 100, 50, 1);
    SetIdleCallback(OnIdle);
    SetWindowCallback(KeyDownCallback, OnKeyDown);
    SetWindowCallback(CloseCallback, OnClose);
    CentreWindow(window, 640, 480);
    FitWindowToClient(window, WS_OVERLAPPEDWINDOW);
    return static_cast<int>(RunMessageLoop(1));
}
