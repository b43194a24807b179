// libopenmpt set up with the show's playback settings.
#include "platform/fmod/songrenderer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <string>
#include <vector>

namespace music {

SongRenderer::SongRenderer(std::span<const std::uint8_t> bytes, int sampleRate) : sampleRate(sampleRate) {
    // The song's length is worked out only when someone asks for it, not while loading: the
    // music is set up between the two show clocks, so loading must be quick.
    std::map<std::string, std::string> controls = {{"load.skip_subsongs_init", "1"}};
    module = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), log, controls);
    // A song started once and never stopped, as a tracker plays it: at its end it goes on from
    // its restart position, for as long as it is rendered.
    module->set_repeat_count(-1);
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
    // One read of the whole file: the music is loaded between the two show clocks.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);  // fails for a folder too
    std::ifstream file(path, std::ios::binary);
    if (sizeError || !file) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    return FromMemory(bytes, sampleRate, error);
}

std::size_t SongRenderer::Render(float* interleaved, std::size_t frames) {
    atStart = false;
    std::size_t done = module->read_interleaved_stereo(sampleRate, frames, interleaved);
    float g = gain.load(std::memory_order_relaxed);
    if (g != 1.0f) std::for_each(interleaved, interleaved + 2 * done, [g](float& s) { s *= g; });
    return done;
}

void SongRenderer::Restart() {
    // Seeking works out the song's length first, which takes milliseconds; a song that has not
    // been rendered yet is at its start already.
    if (atStart) return;
    module->set_position_seconds(0.0);
    atStart = true;
}

void SongRenderer::SetMasterVolume(int volume) {
    gain.store(static_cast<float>(std::clamp(volume, 0, PlaybackSettings::kFullMasterVolume)) /
                   PlaybackSettings::kFullMasterVolume,
               std::memory_order_relaxed);
}

double SongRenderer::DurationSeconds() const { return module->get_duration_seconds(); }

}  // namespace music
