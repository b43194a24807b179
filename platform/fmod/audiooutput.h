// Internal to the FMOD stand-in: the system's sound output beneath it, one version per build
// (sdlaudiooutput.cpp natively, webaudiooutput.cpp in the browser). Stereo float at
// the mixing rate; the output pulls every block from the mixer.
#pragma once

#include <cstddef>

namespace audiooutput {

// Fills `frames` interleaved stereo frames. Must neither allocate nor block.
using Mixer = void (*)(float* interleaved, std::size_t frames);

// Opens the default output, about `bufferMs` milliseconds mixed ahead, paused. Returns the frames
// in each block the mixer fills (the device's period); 0 when there is no output or it was
// refused, which the output itself tells the viewer about.
int Open(int mixRate, int bufferMs, Mixer mixer);
// Starts pulling blocks (no effect when none is open).
void Start();
// Returns once the mixer can no longer be called.
void Close();
// Keeps the mixer from running until Unlock: the one way to change what it reads.
void Lock();
void Unlock();

}  // namespace audiooutput
