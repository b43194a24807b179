/*
 * Renders the stretch of the show's music that belongs to a span of video frames and writes it as
 * a WAV file. Video frames are turned into sample positions, the song is rendered and thrown away
 * up to the first one, and the rest goes into a buffer of fixed length.
 */
#include "tools/capture/showaudio.h"

#include <algorithm>
#include <vector>

#include "app/program.h"
#include "platform/fmod/songrenderer.h"
#include "show/contentnames.h"
#include "tools/musicgen/musicstats.h"

namespace capture {

std::int64_t AudioFramesFor(std::int64_t videoFrames, int fps) {
    // Multiplied before dividing, so rounding does not add up: at 44,100 Hz and 24 frames a
    // second, 1 frame ends at sample 1,837 and 2 at 3,675.
    return videoFrames * music::PlaybackSettings::kSampleRate / fps;
}

bool WriteShowAudio(const std::string& file, int fps, std::int64_t firstFrame, std::int64_t videoFrames,
                    std::string& error) {
    musicgen::RenderedSong song;
    song.sampleRate = music::PlaybackSettings::kSampleRate;
    const auto skipped = static_cast<std::size_t>(AudioFramesFor(firstFrame, fps));
    // The difference of two rounded positions, not a rounded length, so neighbouring spans meet
    // without gap or overlap: frame 1 alone at 24 a second gets 3,675 - 1,837 = 1,838.
    const auto frames = static_cast<std::size_t>(AudioFramesFor(firstFrame + videoFrames, fps)) - skipped;
    // Filled with silence at full length, which stays wherever the renderer delivers nothing.
    song.samples.assign(frames * music::PlaybackSettings::kChannels, 0.0f);
    // Without the module the show is silent, and so is its video.
    if (auto renderer = music::SongRenderer::Open(content::DataPath(content::MusicFile))) {
        renderer->SetMasterVolume(MusicVolume);
        // The song is played from its start up to the first frame's sample, as the show played it.
        std::vector<float> before(std::size_t{4096} * music::PlaybackSettings::kChannels);
        // 10,000 samples to skip are rendered as 4,096, 4,096 and 1,808.
        for (std::size_t done = 0; done < skipped;) {
            const std::size_t got = renderer->Render(before.data(), std::min<std::size_t>(4096, skipped - done));
            if (got == 0) break;
            done += got;
        }
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t got = renderer->Render(song.samples.data() + done * 2, frames - done);
            if (got == 0) break;
            done += got;
        }
    }
    if (!musicgen::WriteWav(file, song)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace capture
