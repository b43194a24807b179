// Program-wide values of the show: the clock that ends it and the colours the frame is cleared
// with. The program starts the clock; the effects change the clear colour.
#pragma once

#include "app/timer.h"
#include "headers/3deng_dx8/mathtypes.h"

constexpr std::uint32_t ShowLengthMs = 112000;

extern Timer ShowClock;
extern ColorF ClearColour;
extern const ColorF BackgroundBlue;
extern const ColorF BackgroundBlack;
