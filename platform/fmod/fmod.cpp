// FSOUND and FMUSIC over SDL2 audio. SDL calls the mixing callback on its own thread while it
// holds the device lock; the main thread takes that lock only to swap which song plays, so the
// callback never waits long, and it neither allocates nor blocks.
#include "platform/fmod/fmod.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/fmod/alsamessages.h"
#include "platform/fmod/songrenderer.h"
#include "platform/fmod/soundtiming.h"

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
    // Whether the callback has yet to hand the device the first samples of the playing song.
    bool songStarting = false;
};

SoundSystem sound;

// Written by the callback, read by anyone: the steady clock's ticks, 0 for none yet.
std::atomic<std::int64_t> firstSongSamplesTicks{0};
std::atomic<int> devicePeriodFrames{0};

void MixCallback(void*, Uint8* stream, int length) {
    auto* out = reinterpret_cast<float*>(stream);
    std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * music::PlaybackSettings::kChannels);
    std::size_t done = sound.playing ? sound.playing->renderer->Render(out, frames) : 0;
    std::fill(out + done * music::PlaybackSettings::kChannels, out + frames * music::PlaybackSettings::kChannels, 0.0f);
    if (sound.songStarting) {
        // SDL passes the block on to the device as soon as this returns.
        sound.songStarting = false;
        firstSongSamplesTicks.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    }
}

// SDL mixes in blocks of a power of two frames; four blocks make up the requested buffer, but a
// block is never longer than kMaxBlockFrames. SDL mixes on a thread of its own, so a long
// buffer guards against nothing here; it would only make the music trail the picture by its
// length, first while the device plays out the silence queued before the song starts and then
// for the whole show.
constexpr int kMaxBlockFrames = 512;

Uint16 BlockFrames(int bufferMs, int mixRate) {
    int wanted = bufferMs * mixRate / 1000 / 4;
    int frames = 128;
    while (frames * 2 <= wanted && frames < kMaxBlockFrames) frames *= 2;
    return static_cast<Uint16>(frames);
}

// One line for a silent show. Without any sound card that is all a viewer needs to know; with
// one, alsa-lib's account of the failed open comes first, since it says what went wrong.
void ReportSilentShow(const std::string& alsaMessages) {
    if (music::HasSoundCard()) std::fputs(alsaMessages.c_str(), stderr);
    std::fprintf(stderr, "no audio device: the show runs silent (%s)\n", SDL_GetError());
    std::fflush(stderr);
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
        // Usually the platform brought SDL's audio up at start (windowsystem.h), and this only
        // counts one more user.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ReportSilentShow("");
            return kFalse;
        }
        SDL_AudioSpec want{};
        want.freq = mixrate;
        want.format = AUDIO_F32SYS;
        want.channels = music::PlaybackSettings::kChannels;
        want.samples = BlockFrames(sound.bufferMs, mixrate);
        want.callback = MixCallback;
        music::AlsaMessageCatcher alsa;
        // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
        // gets float stereo at the mixing rate.
        sound.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (sound.device == 0) {
            ReportSilentShow(alsa.Messages());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return kFalse;
        }
        devicePeriodFrames.store(want.samples);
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
    devicePeriodFrames.store(0);
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name) {
    if (!name) return nullptr;
    std::string error;
    auto renderer = music::SongRenderer::Open(name, sound.mixRate, &error);
    if (!renderer) {
        std::fprintf(stderr, "no music: %s\n", error.c_str());
        std::fflush(stderr);
        return nullptr;
    }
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
    firstSongSamplesTicks.store(0);
    WithDeviceLocked([mod] {
        mod->renderer->Restart();
        sound.playing = mod;
        sound.songStarting = sound.device != 0;
    });
    if (sound.device) SDL_PauseAudioDevice(sound.device, 0);
    return kTrue;
}

FMOD_BOOL FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume) {
    if (!mod || volume < 0 || volume > music::PlaybackSettings::kFullMasterVolume) return kFalse;
    mod->renderer->SetMasterVolume(volume);
    return kTrue;
}

namespace music {

std::optional<std::chrono::steady_clock::time_point> FirstSongSamplesHandedToDevice() {
    const std::int64_t ticks = firstSongSamplesTicks.load(std::memory_order_acquire);
    if (ticks == 0) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks));
}

int DevicePeriodFrames() { return devicePeriodFrames.load(); }

}  // namespace music
