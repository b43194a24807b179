// The show in time, on the show clock: each effect's window and the show's length, in
// milliseconds, and the moments that sample it. The schedule, the program, the effects, the
// capture tool and the golden frames read them here.
#pragma once

#include <cstdint>

struct ShowWindow {
    std::uint32_t startMs;
    std::uint32_t endMs;
};

// The heart scene opens the show; the starfield starts in its last second and closes the show.
constexpr ShowWindow HeartSceneWindow{0, 45000};
constexpr ShowWindow StarfieldWindow{44000, 112000};
// The program asks to close once the show clock reaches it.
constexpr std::uint32_t ShowLengthMs = StarfieldWindow.endMs;

constexpr double ShowSeconds(std::uint32_t ms) { return ms / 1000.0; }

// Moments in show seconds that between them show every part: the heart scene at rest, with its
// fireworks, in flight; both effects at once; the starfield early and late. The golden frames and
// the README's strip are taken at them; scripts/update-golden-frames.sh reads this line.
constexpr double ShowSampleSeconds[] = {1.0, 10.0, 30.0, 44.5, 60.0, 100.0};
