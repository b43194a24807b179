// The screen's size, the cursor over the canvas and the message box, in the page.
#include <emscripten.h>

#include <cstdio>

#include "platform/win32/canvaswindow.h"

namespace {

int cursorDisplayCount = 0;  // the cursor shows while this is 0 or more, as on Windows

EM_JS(int, ScreenSize, (int height), { return height ? screen.height : screen.width; });

EM_JS(void, SetCanvasCursor, (const char* selector, int visible), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (canvas) canvas.style.cursor = visible ? "" : "none";
});

// The page shows the message in place of the show (Module.showMessage); without it the text
// reaches the console.
EM_JS(int, ShowPageMessage, (const char* caption, const char* text), {
    if (typeof Module.showMessage !== "function") return 0;
    Module.showMessage(UTF8ToString(caption), UTF8ToString(text));
    return 1;
});

}  // namespace

int GetSystemMetrics(int index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) {
        return 0;
    }
    return ScreenSize(index == SM_CYSCREEN);
}

int ShowCursor(BOOL show) {
    cursorDisplayCount += show ? 1 : -1;
    SetCanvasCursor(windowsystem::CanvasSelector, cursorDisplayCount >= 0);
    return cursorDisplayCount;
}

// Returns at once, as without a display natively: nothing on the page waits for a click.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* title = caption ? caption : "Error";
    const char* body = text ? text : "";
    if (!ShowPageMessage(title, body)) {
        std::fprintf(stderr, "%s: %s\n", title, body);
    }
    return IDOK;
}
