// A video file made by ffmpeg from raw frames sent down a pipe and a finished audio file: H.264
// and AAC in MP4 (or whatever the file's extension asks ffmpeg for).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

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
    // Queues the frame for ffmpeg and returns; false once ffmpeg stopped taking frames.
    bool WriteFrame(const picture::ArgbImage& image);
    // Sends what is queued, ends the input and waits for ffmpeg to finish the file; true when it did.
    bool Close();

private:
    // A few frames in flight let the renderer draw the next frame while ffmpeg encodes.
    static constexpr std::size_t MaxQueued = 3;

    void SendFrames();

    int pipe = -1;
    pid_t encoder = -1;
    std::thread sender;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<DWORD>> queue;
    std::vector<std::vector<DWORD>> spare;  // buffers to reuse, so frames are not allocated anew
    bool closing = false;
    bool broken = false;
};

}  // namespace capture
