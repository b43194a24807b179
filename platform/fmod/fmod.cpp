// FSOUND and FMUSIC over SDL2 audio. SDL calls the mixing callback on its own thread while it
// holds the device lock; the main thread takes that lock only to swap which song plays, so the
// callback never waits long, and it neither allocates nor blocks.
#include "platform/fmod/fmod.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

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
    int output = FSOUND_OUTPUT_DSOUND;
    int bufferMs = 200;
    int mixRate = music::PlaybackSettings::kSampleRate;
    SDL_AudioDeviceID device = 0;
    // Read by the callback; written by the main thread only under the device lock.
    FMUSIC_MODULE* playing = nullptr;
};

SoundSystem sound;

void MixCallback(void*, Uint8* stream, int length) {
    auto* out = reinterpret_cast<float*>(stream);
    std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * music::PlaybackSettings::kChannels);
    std::size_t done = sound.playing ? sound.playing->renderer->Render(out, frames) : 0;
    std::fill(out + done * music::PlaybackSettings::kChannels, out + frames * music::PlaybackSettings::kChannels, 0.0f);
}

// SDL mixes in blocks of a power of two frames; four blocks make up the requested buffer.
Uint16 BlockFrames(int bufferMs, int mixRate) {
    int wanted = bufferMs * mixRate / 1000 / 4;
    int frames = 256;
    while (frames * 2 <= wanted && frames < 8192) frames *= 2;
    return static_cast<Uint16>(frames);
}

// Runs `change` while the callback cannot run.
template <typename Change>
void WithDeviceLocked(Change change) {
    if (sound.device) SDL_LockAudioDevice(sound.device);
    change();
    if (sound.device) SDL_UnlockAudioDevice(sound.device);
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kFalse;
        SDL_AudioSpec want{};
        want.freq = mixrate;
        want.format = AUDIO_F32SYS;
        want.channels = music::PlaybackSettings::kChannels;
        want.samples = BlockFrames(sound.bufferMs, mixrate);
        want.callback = MixCallback;
        // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
        // gets float stereo at the mixing rate.
        sound.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (sound.device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return kFalse;
        }
    }
    sound.initialised = true;
    return kTrue;
}

void FSOUND_Close() {
    if (sound.device) {
        // Returns after the last callback has finished.
        SDL_CloseAudioDevice(sound.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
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
    WithDeviceLocked([mod] {
        if (sound.playing == mod) sound.playing = nullptr;
    });
    delete mod;
    return kTrue;
}

FMOD_BOOL FMUSIC_PlaySong(FMUSIC_MODULE* mod) {
    if (!mod || !sound.initialised) return kFalse;
    WithDeviceLocked([mod] {
        mod->renderer->Restart();
        sound.playing = mod;
    });
    if (sound.device) SDL_PauseAudioDevice(sound.device, 0);
    return kTrue;
}

FMOD_BOOL FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume) {
    if (!mod || volume < 0 || volume > music::PlaybackSettings::kFullMasterVolume) return kFalse;
    mod->renderer->SetMasterVolume(volume);
    return kTrue;
}
