// A module decoded by libopenmpt with the show's playback settings. The audio device and any
// offline renderer (measurements, tests, video capture) go through this class, so every one of
// them hears exactly the same samples.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>

namespace openmpt {
class module;
}

namespace music {

// Everything that shapes the rendered sound, in one place.
struct PlaybackSettings {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Cubic interpolation: smooth on the show's synthesised samples at a fraction of the cost of
    // the 8-tap sinc filter.
    static constexpr int kInterpolationFilterLength = 4;
    static constexpr int kStereoSeparationPercent = 100;
    // libopenmpt's scale 0-10; short ramps remove clicks on note cuts without softening attacks.
    static constexpr int kVolumeRampingStrength = 1;
    static constexpr int kFullMasterVolume = 256;
};

class SongRenderer {
public:
    // Null when the file cannot be read or is not a module; `error` then says why.
    static std::unique_ptr<SongRenderer> Open(const std::string& path, int sampleRate = PlaybackSettings::kSampleRate,
                                              std::string* error = nullptr);
    static std::unique_ptr<SongRenderer> FromMemory(std::span<const std::uint8_t> bytes,
                                                    int sampleRate = PlaybackSettings::kSampleRate,
                                                    std::string* error = nullptr);
    ~SongRenderer();

    // Renders `frames` interleaved stereo frames and returns how many were written. The song
    // never ends: past its last order it continues from its restart position. Does not
    // allocate, so the audio thread may call it.
    std::size_t Render(float* interleaved, std::size_t frames);
    // Back to the start of the song.
    void Restart();
    // Linear gain of volume / 256; 0-256.
    void SetMasterVolume(int volume);

    // The length of one pass through the song, from its start to its end.
    double DurationSeconds() const;
    int SampleRate() const { return sampleRate; }
    // What libopenmpt reported while loading, one message a line; empty for a clean module.
    const std::string& LoadWarnings() const { return warnings; }

private:
    // Throws openmpt::exception when the bytes are not a module.
    SongRenderer(std::span<const std::uint8_t> bytes, int sampleRate);

    // libopenmpt keeps writing to its log for the module's lifetime, so the log comes first.
    std::ostringstream log;
    std::unique_ptr<openmpt::module> module;
    int sampleRate;
    std::atomic<float> gain{1.0f};
    bool atStart = true;  // nothing rendered since loading or the last Restart
    std::string warnings;
};

}  // namespace music
