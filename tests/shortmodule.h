// A module of a few seconds, far shorter than the show, written with the project's XM writer:
// order 0 holds a low tone, order 1 the same tone an octave higher, and the song restarts at
// order 1. What plays after its end therefore tells where playback went on from.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/musicgen/xmwriter.h"

namespace shortmodule {

// Each pattern: 16 rows x 6 ticks at 125 BPM (2.5 / 125 s a tick) = 1.92 s.
constexpr double kPatternSeconds = 16 * 6 * 2.5 / 125;
constexpr double kSongSeconds = 2 * kPatternSeconds;
// A sample cycle of 64 frames played at C-4 (8363 Hz in XM's linear table) and at C-5.
constexpr double kLowHz = 8363.0 / 64;
constexpr double kHighHz = 2 * kLowHz;

inline std::vector<std::uint8_t> ShortModule() {
    musicgen::XmSong song;
    song.name = "short";
    song.channels = 2;
    song.patterns = {musicgen::XmPattern(16, 2), musicgen::XmPattern(16, 2)};
    song.patterns[0].At(0, 0) = {49, 1, 0x50, 0, 0};  // C-4
    song.patterns[1].At(0, 0) = {61, 1, 0x50, 0, 0};  // C-5
    song.orders = {0, 1};
    song.restartPosition = 1;
    musicgen::XmInstrument tone;
    tone.name = "sine";
    tone.sample.name = "sine";
    for (int i = 0; i < 256; ++i)
        tone.sample.data.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * i / 64)));
    tone.sample.loop = musicgen::XmLoop::Forward;
    tone.sample.loopLength = 256;
    song.instruments = {tone};
    return musicgen::WriteXm(song);
}

// The pitch of the left channel between two times, from its upward zero crossings.
inline double PitchHz(const std::vector<float>& interleaved, int sampleRate, double from, double to) {
    const auto first = static_cast<std::size_t>(from * sampleRate), last = static_cast<std::size_t>(to * sampleRate);
    int crossings = 0;
    for (std::size_t f = first + 1; f < last && 2 * f < interleaved.size(); ++f)
        if (interleaved[2 * (f - 1)] < 0.0f && interleaved[2 * f] >= 0.0f) ++crossings;
    return crossings / (to - from);
}

}  // namespace shortmodule
