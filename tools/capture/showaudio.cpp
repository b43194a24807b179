/*
 * Renders the song from its start into a zero-filled buffer as long as the video, then writes that
 * buffer as a WAV file, so an absent or short song leaves silence rather than a shorter file.
 */
#include "tools/capture/showaudio.h"

#include "app/program.h"
#include "platform/fmod/songrenderer.h"
#include "show/contentnames.h"
#include "tools/musicgen/musicstats.h"

namespace capture {

std::int64_t AudioFramesFor(std::int64_t videoFrames, int fps) {
    // Multiplying first puts off the rounding: at 144 fps one frame gives 306 and four give 1,225,
    // not 4 x 306.
    return videoFrames * music::PlaybackSettings::kSampleRate / fps;
}

bool WriteShowAudio(const std::string& file, int fps, std::int64_t videoFrames, std::string& error) {
    musicgen::RenderedSong song;
    song.sampleRate = music::PlaybackSettings::kSampleRate;
    const auto frames = static_cast<std::size_t>(AudioFramesFor(videoFrames, fps));
    song.samples.assign(frames * music::PlaybackSettings::kChannels, 0.0f);
    // Without the module the show is silent, and so is its video.
    if (auto renderer = music::SongRenderer::Open(content::DataPath(content::MusicFile))) {
        renderer->SetMasterVolume(MusicVolume);
        std::size_t done = 0;
        while (done < frames) {
            // The offset counts floats, two to a frame, while Render counts frames.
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
