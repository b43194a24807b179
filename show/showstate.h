// Program-wide values of the show: the clock that ends it and the colours the frame is cleared
// with. The program starts the clock; the effects change the clear colour.
#pragma once

#include "headers/3deng_dx8/mathtypes.h"
#include "headers/3deng_dx8/timer.h"

extern Timer ShowClock;
extern ColorF ClearColour;
extern const ColorF BackgroundBlue;
extern const ColorF BackgroundBlack;
