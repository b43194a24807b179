/*
 * Holds the one definition of each global that showstate.h declares extern.
 */
#include "show/showstate.h"

#include "show/showpicture.h"

Timer ShowClock;
ColorF ClearColour(1.0f);
// The final 255 is alpha: fully opaque.
const ColorF BackgroundBlue = ColorF::FromBytes(BackgroundBlueBytes.r, BackgroundBlueBytes.g, BackgroundBlueBytes.b, 255);
const ColorF BackgroundBlack = ColorF::FromBytes(0, 0, 0, 255);
