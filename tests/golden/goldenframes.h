// How the golden frames are made: the capture's frame size and rate. The golden test captures with
// them; scripts/update-golden-frames.sh and the browser test (tests/web) read these three lines.
#pragma once

constexpr int GoldenFrameWidth = 400;
constexpr int GoldenFrameHeight = 300;
constexpr int GoldenFramesPerSecond = 20;
