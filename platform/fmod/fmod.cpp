// FSOUND and FMUSIC over the system's sound output (audiooutput.h): the mixer renders the playing
// song, and the main thread changes which song plays only while the output is locked.
#include "platform/fmod/fmod.h"

#include <algorithm>
#include <memory>

#include "platform/fmod/audiooutput.h"
#include "platform/fmod/songrenderer.h"

struct FMUSIC_MODULE {
    std::unique_ptr<music::SongRenderer> renderer;
};

namespace {

constexpr FMOD_BOOL kTrue = 1;
constexpr FMOD_BOOL kFalse = 0;
constexpr int kMinBufferMs = 25;
constexpr int kMaxBufferMs = 2000;

struct SoundSystem {
    bool initialised = false;
    bool outputOpen = false;
    int output = FSOUND_OUTPUT_DSOUND;
    int bufferMs = 200;
    int mixRate = music::PlaybackSettings::kSampleRate;
    // Read by the mixer; written by the main thread only while the output is locked.
    FMUSIC_MODULE* playing = nullptr;
};

SoundSystem sound;

void Mix(float* out, std::size_t frames) {
    std::size_t done = sound.playing ? sound.playing->renderer->Render(out, frames) : 0;
    std::fill(out + done * music::PlaybackSettings::kChannels, out + frames * music::PlaybackSettings::kChannels, 0.0f);
}

// Runs `change` while the mixer cannot run.
template <typename Change>
void WithOutputLocked(Change change) {
    if (sound.outputOpen) audiooutput::Lock();
    change();
    if (sound.outputOpen) audiooutput::Unlock();
}

}  // namespace

FMOD_BOOL FSOUND_SetHWND(void*) { return kTrue; }

FMOD_BOOL FSOUND_SetOutput(int outputtype) {
    if (sound.initialised || outputtype < FSOUND_OUTPUT_NOSOUND || outputtype > FSOUND_OUTPUT_NOSOUND_NONREALTIME)
        return kFalse;
    sound.output = outputtype;
    return kTrue;
}

FMOD_BOOL FSOUND_SetBufferSize(int len_ms) {
    if (sound.initialised || len_ms < kMinBufferMs || len_ms > kMaxBufferMs) return kFalse;
    sound.bufferMs = len_ms;
    return kTrue;
}

FMOD_BOOL FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags) {
    if (sound.initialised || mixrate < 4000 || mixrate > 192000) return kFalse;
    sound.mixRate = mixrate;
    bool silentOutput = sound.output == FSOUND_OUTPUT_NOSOUND || sound.output == FSOUND_OUTPUT_NOSOUND_NONREALTIME;
    if (!silentOutput) {
        if (!audiooutput::Open(mixrate, sound.bufferMs, Mix)) return kFalse;
        sound.outputOpen = true;
    }
    sound.initialised = true;
    return kTrue;
}

void FSOUND_Close() {
    if (sound.outputOpen) audiooutput::Close();
    sound = SoundSystem{};
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name) {
    if (!name) return nullptr;
    auto renderer = music::SongRenderer::Open(name, sound.mixRate);
    if (!renderer) return nullptr;
    return new FMUSIC_MODULE{std::move(renderer)};
}

FMOD_BOOL FMUSIC_FreeSong(FMUSIC_MODULE* mod) {
    if (!mod) return kFalse;
    WithOutputLocked([mod] {
        if (sound.playing == mod) sound.playing = nullptr;
    });
    delete mod;
    return kTrue;
}

FMOD_BOOL FMUSIC_PlaySong(FMUSIC_MODULE* mod) {
    if (!mod || !sound.initialised) return kFalse;
    WithOutputLocked([mod] {
        mod->renderer->Restart();
        sound.playing = mod;
    });
    if (sound.outputOpen) audiooutput::Start();
    return kTrue;
}

FMOD_BOOL FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume) {
    if (!mod || volume < 0 || volume > music::PlaybackSettings::kFullMasterVolume) return kFalse;
    mod->renderer->SetMasterVolume(volume);
    return kTrue;
}
