// The show's music for a capture, rendered offline exactly as the program plays it.
#pragma once

#include <cstdint>
#include <string>

namespace capture {

// Audio for video frames 0 .. frameCount - 1: frame k gets the samples from k x 44,100 / fps to
// (k + 1) x 44,100 / fps (rounded down), so no remainder is lost for rates that do not divide.
std::int64_t AudioFramesFor(std::int64_t videoFrames, int fps);

// Writes the music of video frames firstFrame .. firstFrame + videoFrames - 1 as a WAV file,
// rendered as the program plays it (past the song's end from its restart position); silence when
// the module is missing.
bool WriteShowAudio(const std::string& file, int fps, std::int64_t firstFrame, std::int64_t videoFrames,
                    std::string& error);

}  // namespace capture
