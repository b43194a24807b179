// Rendering in blocks, and the measures: peak and RMS in dB relative to full scale (1.0).
#include "tools/musicgen/musicstats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "show/showtimes.h"

namespace musicgen {

namespace {

// Turns a song renderer into a stereo float buffer, derives loudness figures from it and saves it
// as a sound file. The render functions all go through RenderFor, which pulls blocks until the
// requested length is reached or the renderer gives nothing more. Measure and WriteWav only read
// the finished RenderedSong, so they can run in either order. Samples are interleaved, so a frame
// count is doubled wherever it sizes or indexes the vector.
double ToDb(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -INFINITY; }

// T fixes the width of the field, so callers name it explicitly; a plain literal such as 16 would
// otherwise go out as an int.
template <typename T>
void Put(std::ofstream& out, T value) {
    // WAV is little-endian, as is every machine this builds on.
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

double RenderedSong::Seconds() const { return sampleRate ? samples.size() / 2.0 / sampleRate : 0.0; }

RenderedSong RenderFor(music::SongRenderer& renderer, double seconds) {
    RenderedSong song;
    song.sampleRate = renderer.SampleRate();
    const std::size_t block = 4096;
    // Rounded up, so a fraction of a frame still counts: 1.5 frames become 2.
    std::size_t limit = static_cast<std::size_t>(std::ceil(seconds * song.sampleRate));
    std::size_t frames = 0;
    while (frames < limit) {
        // Makes room for a whole block before each call. The resize may move the buffer, so the
        // pointer for Render is taken afterwards.
        song.samples.resize((frames + block) * 2);
        std::size_t done = renderer.Render(song.samples.data() + frames * 2, std::min(block, limit - frames));
        frames += done;
        if (done == 0) break;
    }
    // Cuts off the part of the last block that was not filled, or Seconds() would count silence.
    song.samples.resize(frames * 2);
    return song;
}

RenderedSong RenderWhole(music::SongRenderer& renderer) { return RenderFor(renderer, renderer.DurationSeconds()); }

RenderedSong RenderAsTheShowPlaysIt(music::SongRenderer& renderer) {
    return RenderFor(renderer, std::max(renderer.DurationSeconds(), ShowLengthMs / 1000.0));
}

SongFigures Measure(const RenderedSong& song, double windowSeconds) {
    SongFigures figures;
    figures.seconds = song.Seconds();
    figures.windowSeconds = windowSeconds;
    float peak = 0.0f;
    for (float s : song.samples) {
        peak = std::max(peak, std::abs(s));
        if (std::abs(s) >= 1.0f) ++figures.clippedSamples;
    }
    figures.peakDbfs = ToDb(peak);
    // Truncated to whole frames first and doubled after, so a window never splits a left/right
    // pair.
    std::size_t windowSamples = static_cast<std::size_t>(windowSeconds * song.sampleRate) * 2;
    for (std::size_t start = 0; start < song.samples.size(); start += windowSamples) {
        std::size_t end = std::min(song.samples.size(), start + windowSamples);
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i) sum += static_cast<double>(song.samples[i]) * song.samples[i];
        // Divides by the samples really in the window, so a short last one does not come out too
        // quiet.
        figures.windowRmsDbfs.push_back(ToDb(std::sqrt(sum / static_cast<double>(end - start))));
    }
    return figures;
}

bool WriteWav(const std::filesystem::path& path, const RenderedSong& song) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(song.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    Put<std::uint32_t>(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put<std::uint32_t>(out, 16);
    Put<std::uint16_t>(out, 1);  // PCM
    Put<std::uint16_t>(out, 2);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(song.sampleRate));
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(song.sampleRate * 4));
    Put<std::uint16_t>(out, 4);
    Put<std::uint16_t>(out, 16);
    out.write("data", 4);
    Put<std::uint32_t>(out, dataBytes);
    // Scaling by 32767 after the clamp keeps both ends within 16 bits: 1.0 gives 32767 and -1.0
    // gives -32767.
    for (float s : song.samples)
        Put<std::int16_t>(out, static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    // A failed write leaves the stream in a failed state, so this one test after the flush covers
    // the writes above too.
    return static_cast<bool>(out.flush());
}

}  // namespace musicgen
