// The sound output over SDL2 audio. SDL calls the mixer on its own thread while it holds the
// device lock; the main thread takes that lock only to swap which song plays, so the mixer never
// waits long.
#include <SDL.h>

#include "platform/fmod/audiooutput.h"
#include "platform/fmod/songrenderer.h"

namespace audiooutput {
namespace {

SDL_AudioDeviceID device = 0;
Mixer currentMixer = nullptr;

void MixCallback(void*, Uint8* stream, int length) {
    currentMixer(reinterpret_cast<float*>(stream),
                 static_cast<std::size_t>(length) / (sizeof(float) * music::PlaybackSettings::kChannels));
}

// SDL mixes in blocks of a power of two frames; four blocks make up the requested buffer.
Uint16 BlockFrames(int bufferMs, int mixRate) {
    int wanted = bufferMs * mixRate / 1000 / 4;
    int frames = 256;
    while (frames * 2 <= wanted && frames < 8192) frames *= 2;
    return static_cast<Uint16>(frames);
}

}  // namespace

bool Open(int mixRate, int bufferMs, Mixer mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    currentMixer = mixer;
    SDL_AudioSpec want{};
    want.freq = mixRate;
    want.format = AUDIO_F32SYS;
    want.channels = music::PlaybackSettings::kChannels;
    want.samples = BlockFrames(bufferMs, mixRate);
    want.callback = MixCallback;
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
    // gets float stereo at the mixing rate.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void Start() {
    if (device) SDL_PauseAudioDevice(device, 0);
}

void Close() {
    if (device) {
        // Returns after the last callback has finished.
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device = 0;
}

void Lock() {
    if (device) SDL_LockAudioDevice(device);
}

void Unlock() {
    if (device) SDL_UnlockAudioDevice(device);
}

}  // namespace audiooutput
