// The show's soundtrack as an XM song: a soft opening under the loading picture, a rising
// first half in A minor while the camera flies round the cake, a lift to B minor when the
// starfield arrives at 44 s, a breakdown, a last chorus and a close on B major near 112 s.
#pragma once

#include "tools/musicgen/xmwriter.h"

namespace musicgen {

// Timing the show relies on: after an opening of kOpeningRows at kOpeningTempo, every bar of
// kRowsPerBar rows lasts exactly three seconds, so bars begin at 2, 5, 8 ... 44 ... 110 s and
// the fireworks, which burst every three seconds from 5 s, land on downbeats.
constexpr int kOpeningRows = 20;
constexpr int kOpeningTempo = 150;  // 20 rows x 6 ticks x 2.5 / 150 = 2 s
constexpr int kTempo = 160;         // 32 rows x 6 ticks x 2.5 / 160 = 3 s
constexpr int kSpeed = 6;
constexpr int kRowsPerBar = 32;

XmSong ComposeShowSong();

}  // namespace musicgen
