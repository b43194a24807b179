// FSOUND and FMUSIC over the system's sound output (audiooutput.h): the mixer renders the playing
// song, and the main thread changes which song plays only while the output is locked.
#include "platform/fmod/fmod.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/fmod/audiooutput.h"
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
    bool outputOpen = false;
    int output = FSOUND_OUTPUT_DSOUND;
    int bufferMs = 200;
    int mixRate = music::PlaybackSettings::kSampleRate;
    // Read by the mixer; written by the main thread only while the output is locked.
    FMUSIC_MODULE* playing = nullptr;
    // Whether the mixer has yet to hand the device the first samples of the playing song.
    bool songStarting = false;
};

SoundSystem sound;

// Written by the mixer, read by anyone: the steady clock's ticks, 0 for none yet.
std::atomic<std::int64_t> firstSongSamplesTicks{0};
std::atomic<int> devicePeriodFrames{0};

void Mix(float* out, std::size_t frames) {
    std::size_t done = sound.playing ? sound.playing->renderer->Render(out, frames) : 0;
    std::fill(out + done * music::PlaybackSettings::kChannels, out + frames * music::PlaybackSettings::kChannels, 0.0f);
    if (sound.songStarting) {
        // The output passes the block on to the device as soon as this returns.
        sound.songStarting = false;
        firstSongSamplesTicks.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    }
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
        const int blockFrames = audiooutput::Open(mixrate, sound.bufferMs, Mix);
        if (blockFrames == 0) return kFalse;
        sound.outputOpen = true;
        devicePeriodFrames.store(blockFrames);
    }
    sound.initialised = true;
    return kTrue;
}

void FSOUND_Close() {
    if (sound.outputOpen) audiooutput::Close();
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
    WithOutputLocked([mod] {
        if (sound.playing == mod) sound.playing = nullptr;
    });
    delete mod;
    return kTrue;
}

FMOD_BOOL FMUSIC_PlaySong(FMUSIC_MODULE* mod) {
    if (!mod || !sound.initialised) return kFalse;
    firstSongSamplesTicks.store(0);
    WithOutputLocked([mod] {
        mod->renderer->Restart();
        sound.playing = mod;
        sound.songStarting = sound.outputOpen;
    });
    if (sound.outputOpen) audiooutput::Start();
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
