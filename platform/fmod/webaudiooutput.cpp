// The sound output in the browser: Web Audio with an AudioWorklet, driven from
// platform/fmod/webaudiooutput.js, which asks the mixer for blocks on the page's thread (between
// animation frames, so the mixer never runs while the program runs and Lock/Unlock have nothing
// to keep apart) and hands them to the worklet, a second ahead. Blocks are a power of two frames,
// four to the requested buffer as natively (200 ms at 44.1 kHz: 2048 frames). No Web Audio, or a
// context the browser will not create, means no output: the show runs silent.
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/fmod/audiooutput.h"
#include "platform/fmod/songrenderer.h"

namespace audiooutput {
namespace {

Mixer currentMixer = nullptr;
std::vector<float> block;

EM_JS(int, OpenWebAudio, (int mixRate, int blockFrames), {
    return Module.audioOutput.open(mixRate, blockFrames) ? 1 : 0;
});

EM_JS(void, StartWebAudio, (), { Module.audioOutput.start(); });

EM_JS(void, CloseWebAudio, (), { Module.audioOutput.close(); });

int BlockFrames(int bufferMs, int mixRate) {
    const int wanted = bufferMs * mixRate / 1000 / 4;
    int frames = 256;
    while (frames * 2 <= wanted && frames < 8192) frames *= 2;
    return frames;
}

}  // namespace

int Open(int mixRate, int bufferMs, Mixer mixer) {
    const int frames = BlockFrames(bufferMs, mixRate);
    block.assign(static_cast<std::size_t>(frames) * music::PlaybackSettings::kChannels, 0.0f);
    currentMixer = mixer;
    return OpenWebAudio(mixRate, frames) != 0 ? frames : 0;
}

void Start() { StartWebAudio(); }

void Close() {
    CloseWebAudio();
    currentMixer = nullptr;
}

void Lock() {}
void Unlock() {}

}  // namespace audiooutput

// Called by the page for each block: mixes `frames` frames and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE float* ostrel_mix_audio_block(int frames) {
    using namespace audiooutput;
    const std::size_t wanted = static_cast<std::size_t>(frames) * music::PlaybackSettings::kChannels;
    if (block.size() < wanted) block.assign(wanted, 0.0f);  // asked for more than it was made with
    if (currentMixer) {
        currentMixer(block.data(), static_cast<std::size_t>(frames));
    } else {
        std::fill(block.begin(), block.end(), 0.0f);
    }
    return block.data();
}
