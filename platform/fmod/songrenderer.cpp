// libopenmpt set up with the show's playback settings.
#include "platform/fmod/songrenderer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <vector>

namespace music {

SongRenderer::SongRenderer(std::span<const std::uint8_t> bytes, int sampleRate) : sampleRate(sampleRate) {
    // Past the end of the song the player fades the last sound out briefly rather than looping.
    std::map<std::string, std::string> controls = {{"play.at_end", "fadeout"}};
    module = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), log, controls);
    module->set_repeat_count(0);
    module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH,
                             PlaybackSettings::kInterpolationFilterLength);
    module->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
                             PlaybackSettings::kStereoSeparationPercent);
    module->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, PlaybackSettings::kVolumeRampingStrength);
    module->set_render_param(openmpt::module::RENDER_MASTERGAIN_MILLIBEL, 0);
    warnings = module->get_metadata("warnings");
}

SongRenderer::~SongRenderer() = default;

std::unique_ptr<SongRenderer> SongRenderer::FromMemory(std::span<const std::uint8_t> bytes, int sampleRate,
                                                       std::string* error) {
    try {
        return std::unique_ptr<SongRenderer>(new SongRenderer(bytes, sampleRate));
    } catch (const std::exception& e) {
        if (error) *error = std::string("not a playable module: ") + e.what();
        return nullptr;
    }
}

std::unique_ptr<SongRenderer> SongRenderer::Open(const std::string& path, int sampleRate, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return FromMemory(bytes, sampleRate, error);
}

std::size_t SongRenderer::Render(float* interleaved, std::size_t frames) {
    std::size_t done = module->read_interleaved_stereo(sampleRate, frames, interleaved);
    float g = gain.load(std::memory_order_relaxed);
    if (g != 1.0f) std::for_each(interleaved, interleaved + 2 * done, [g](float& s) { s *= g; });
    return done;
}

void SongRenderer::Restart() { module->set_position_seconds(0.0); }

void SongRenderer::SetMasterVolume(int volume) {
    gain.store(static_cast<float>(std::clamp(volume, 0, PlaybackSettings::kFullMasterVolume)) /
                   PlaybackSettings::kFullMasterVolume,
               std::memory_order_relaxed);
}

double SongRenderer::DurationSeconds() const { return module->get_duration_seconds(); }

}  // namespace music
