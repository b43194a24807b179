// When the sound output started the song, as the mixing callback saw it: for the figures of how
// far the music trails the picture (bench/fmod). Not part of the FMOD calls the program makes.
#pragma once

#include <chrono>
#include <optional>

namespace music {

// When the callback handed the device the first block of the song that the last FMUSIC_PlaySong
// started; none while that has not happened or without a device.
std::optional<std::chrono::steady_clock::time_point> FirstSongSamplesHandedToDevice();

// Frames in each block the callback fills (the device's period); 0 before a device was opened.
int DevicePeriodFrames();

}  // namespace music
