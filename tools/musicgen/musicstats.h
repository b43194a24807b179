// A module rendered whole with the show's playback settings, and the figures a listener would
// notice: length, peak, loudness over time, clipping. Also saves the render as a WAV file.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/fmod/songrenderer.h"

namespace musicgen {

struct RenderedSong {
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved stereo
    double Seconds() const;
};

// Renders `seconds` of the song as it plays: past its end it goes on from its restart position.
RenderedSong RenderFor(music::SongRenderer& renderer, double seconds);
// One pass through the song.
RenderedSong RenderWhole(music::SongRenderer& renderer);
// What the show plays of it: its first 112 seconds, or the whole song if that is longer.
RenderedSong RenderAsTheShowPlaysIt(music::SongRenderer& renderer);

struct SongFigures {
    double seconds = 0.0;
    double peakDbfs = 0.0;                  // loudest sample
    std::size_t clippedSamples = 0;         // samples at or beyond full scale
    double windowSeconds = 10.0;
    std::vector<double> windowRmsDbfs;      // loudness of each window, the last one possibly shorter
};

SongFigures Measure(const RenderedSong& song, double windowSeconds = 10.0);

// 16-bit PCM stereo WAV; false when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const RenderedSong& song);

}  // namespace musicgen
