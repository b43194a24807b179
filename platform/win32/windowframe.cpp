// The notional frame around a window's client area, shared by both window systems.
#include <algorithm>

#include "platform/win32/windowqueue.h"

namespace windowsystem {

Frame FrameOf(DWORD style, bool menu) {
    // The widest border wins. WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the caption
    // test needs both bits; a caption without a thick frame gives a border of 3 and a top of 22.
    const LONG border = (style & WS_THICKFRAME) ? 4 : (style & WS_DLGFRAME) ? 3 : (style & WS_BORDER) ? 1 : 0;
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? 19 : 0;
    const LONG menuBar = menu ? 19 : 0;
    return {border, border + caption + menuBar, border, border};
}

RECT ClientOf(int x, int y, int width, int height, DWORD style, bool menu) {
    const Frame f = FrameOf(style, menu);
    // A height of 10 less a top of 23 and a bottom of 4 would be -17; it becomes 1.
    const LONG w = std::max<LONG>(1, width - f.left - f.right);
    const LONG h = std::max<LONG>(1, height - f.top - f.bottom);
    return {x + f.left, y + f.top, x + f.left + w, y + f.top + h};
}

}  // namespace windowsystem

using namespace windowsystem;

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        return FALSE;
    }
    // Grows a client rectangle by the same frame ClientOf takes off, so the two cancel out unless
    // ClientOf had to clamp.
    const Frame f = FrameOf(style, menu != FALSE);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}
