// The show's instruments, synthesised: drums from shaped noise and swept sines, pitched voices
// from sums of harmonics. Harmonics stop below the highest note each instrument plays, so
// nothing aliases when a tracker resamples them; loops hold whole cycles of every partial, so
// they join without a click.
#pragma once

#include "tools/musicgen/xmwriter.h"

namespace musicgen {

// Instrument numbers as pattern cells use them (1-based, in the order of MakeInstruments).
enum Instrument : std::uint8_t {
    kKick = 1, kSnare, kHat, kCrash, kBass, kPad, kLead, kPluck, kBell, kOpenHat,
};

// The highest pitch an instrument is made for: its harmonics stop below the player's Nyquist
// frequency there, so a higher note would alias.
double HighestPitchHz(Instrument instrument);

std::vector<XmInstrument> MakeInstruments();

}  // namespace musicgen
