/*
 * Gives the show's shared clock and colours their one definition; the included extern declarations
 * give the const colours external linkage.
 */
#include "show/showstate.h"

Timer ShowClock;
ColorF ClearColour(1.0f);
const ColorF BackgroundBlue = ColorF::FromBytes(150, 177, 255, 255);
const ColorF BackgroundBlack = ColorF::FromBytes(0, 0, 0, 255);
