// The sound output over SDL2 audio. SDL calls the mixer on its own thread while it holds the
// device lock; the main thread takes that lock only to swap which song plays, so the mixer never
// waits long.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/fmod/alsamessages.h"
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

}  // namespace

int Open(int mixRate, int bufferMs, Mixer mixer) {
    // Usually the platform brought SDL's audio up at start (windowsystem.h), and this only
    // counts one more user.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportSilentShow("");
        return 0;
    }
    currentMixer = mixer;
    SDL_AudioSpec want{};
    want.freq = mixRate;
    want.format = AUDIO_F32SYS;
    want.channels = music::PlaybackSettings::kChannels;
    want.samples = BlockFrames(bufferMs, mixRate);
    want.callback = MixCallback;
    music::AlsaMessageCatcher alsa;
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
    // gets float stereo at the mixing rate.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        ReportSilentShow(alsa.Messages());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    return want.samples;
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
