// The sound output in the browser: Web Audio with a ScriptProcessorNode whose callback asks the
// mixer for each block. The callback runs on the page's thread, between animation frames, so the
// mixer never runs while the program runs and Lock/Unlock have nothing to keep apart. Blocks are
// a power of two frames, four to the requested buffer as natively (200 ms at 44.1 kHz: 2048 frames,
// 46 ms; the node holds two blocks, so about 93 ms plus the context's own output latency).
// No Web Audio, or a context the browser will not create, means no output: the show runs silent.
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
    try {
        const AudioContextClass = globalThis.AudioContext || globalThis.webkitAudioContext;
        if (!AudioContextClass) return 0;
        const context = new AudioContextClass({sampleRate: mixRate});
        const node = context.createScriptProcessor(blockFrames, 0, 2);
        const audio = {context, node, blocks: 0, peak: 0, latency: 0};
        node.onaudioprocess = (event) => {
            const output = event.outputBuffer;
            const frames = output.length;
            const samples = Module._ostrel_mix_audio_block(frames);
            const mixed = HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * 2);
            const left = output.getChannelData(0), right = output.getChannelData(1);
            let peak = audio.peak;
            for (let i = 0; i < frames; ++i) {
                left[i] = mixed[2 * i];
                right[i] = mixed[2 * i + 1];
                peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
            }
            audio.peak = peak;
            audio.blocks++;
        };
        // What the page and its tests read: the graph's state, blocks mixed, loudest sample.
        audio.latency = 2 * blockFrames / context.sampleRate + (context.baseLatency || 0) + (context.outputLatency || 0);
        Module.audio = audio;
        return 1;
    } catch (error) {
        console.warn("No sound: " + error);
        return 0;
    }
});

EM_JS(void, StartWebAudio, (), {
    const audio = Module.audio;
    if (!audio) return;
    audio.node.connect(audio.context.destination);
    audio.context.resume().catch(() => {});
});

EM_JS(void, CloseWebAudio, (), {
    const audio = Module.audio;
    if (!audio) return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close().catch(() => {});
});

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

// Called by the node for each block: mixes `frames` frames and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE float* ostrel_mix_audio_block(int frames) {
    using namespace audiooutput;
    const std::size_t wanted = static_cast<std::size_t>(frames) * music::PlaybackSettings::kChannels;
    if (block.size() < wanted) block.assign(wanted, 0.0f);  // the node asked for more than it was made with
    if (currentMixer) {
        currentMixer(block.data(), static_cast<std::size_t>(frames));
    } else {
        std::fill(block.begin(), block.end(), 0.0f);
    }
    return block.data();
}
