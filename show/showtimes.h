// The show in time, on the show clock: each effect's window and the show's length, in
// milliseconds. The schedule, the program, the effects and the capture tool read them here.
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
// The show's frames at `fps` frames a show second: frame n shows show time n / fps.
constexpr std::int64_t ShowFrameCount(int fps) { return std::int64_t{ShowLengthMs} * fps / 1000; }
