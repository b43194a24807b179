// The show's music for a capture, rendered offline exactly as the program plays it.
#pragma once

#include <cstdint>
#include <string>

namespace capture {

// Audio for video frames 0 .. frameCount - 1: frame k gets the samples from k x 44,100 / fps to
// (k + 1) x 44,100 / fps (rounded down), so no remainder is lost for rates that do not divide.
std::int64_t AudioFramesFor(std::int64_t videoFrames, int fps);

// Writes that span of the module as a WAV file; silence where the module is missing or ended.
bool WriteShowAudio(const std::string& file, int fps, std::int64_t videoFrames, std::string& error);

}  // namespace capture
