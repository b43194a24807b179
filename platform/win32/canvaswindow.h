// Internal to the browser's window-system stand-in: the page's canvas behind every window.
#pragma once

#include "platform/picture/letterbox.h"
#include "platform/win32/windowrecords.h"

namespace windowsystem {

// The CSS selector of the page's canvas: the client area of the program's window.
constexpr const char* CanvasSelector = "#canvas";

// The live window that receives the page's key events (the first one), or null.
HWND FocusWindow();

// Where the show's picture goes on the page, in device pixels of the area the canvas may fill (its
// parent element): the largest 4:3 rectangle there (picture::Letterbox). The back buffer has that
// size, down to the most pixels the page's rasteriser fills at 30 frames a second
// (MaxCanvasPixels), unless FixCanvasBackBuffer has fixed it.
struct CanvasPlace {
    picture::PictureRect shown;  // in device pixels of the area
    double devicePixelRatio = 1;
    int backBufferWidth = 0, backBufferHeight = 0;
};
CanvasPlace ChooseCanvasPlace();
// Puts the canvas on `place.shown` (in CSS pixels); its drawing buffer is the window's client area.
void PlaceCanvas(const CanvasPlace& place);
// A back buffer of this size whatever the canvas's place (the page's ?size=WxH); 0 x 0 undoes it.
void FixCanvasBackBuffer(int width, int height);

// The most pixels a back buffer on the page has: a software rasteriser (SwiftShader, llvmpipe)
// falls below 30 frames a second in the show's opening beyond about this many; a GPU gets the
// largest 4:3 picture of a 3840 x 2160 screen.
constexpr long long SoftwareCanvasPixels = 1024LL * 768;
constexpr long long HardwareCanvasPixels = 2880LL * 2160;

}  // namespace windowsystem
