// The picture the show is made for: its size, which the configuration the program ships with
// (z3dinit.conf) asks for and the tools open at when given none, and the light blue the opening
// clears with and the starfield fades from.
#pragma once

constexpr int ShowPictureWidth = 800;
constexpr int ShowPictureHeight = 600;

struct RgbBytes {
    int r, g, b;
};
constexpr RgbBytes BackgroundBlueBytes{150, 177, 255};
