// A video file made by ffmpeg from raw frames sent down a pipe and a finished audio file: H.264
// and AAC in MP4 (or whatever the file's extension asks ffmpeg for).
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/d3d8/model/devicebackend.h"

namespace capture {

// Where ffmpeg is on PATH, or empty.
std::string FindProgram(const std::string& name);

class VideoEncoder {
public:
    VideoEncoder() = default;
    ~VideoEncoder() { Close(); }
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool Open(const std::string& file, int width, int height, int fps, const std::string& audioFile, std::string& error);
    bool WriteFrame(const d3d8::ArgbImage& image);
    // Ends the input and waits for ffmpeg to finish the file; true when it did.
    bool Close();

private:
    int pipe = -1;
    pid_t encoder = -1;
};

}  // namespace capture
