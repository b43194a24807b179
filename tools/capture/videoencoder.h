// A video file made by ffmpeg from raw frames sent down a pipe, with a finished audio file muxed
// in or without sound: H.264 (and AAC) in MP4, or whatever the file's extension asks ffmpeg for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "platform/d3d8/model/devicebackend.h"
#include "tools/capture/interrupts.h"

namespace capture {

struct VideoSettings {
    std::string file;
    int width = 0, height = 0, fps = 60;
    std::string audioFile;  // empty: a video stream alone
    bool lossless = false;
    int threads = 0;        // the encoder's threads; 0: as many as it likes
    std::string comment;    // the file's comment tag
};

class VideoEncoder {
public:
    // `stopWaiting` is asked while a write waits for room: true gives the wait up (an interrupt).
    explicit VideoEncoder(std::function<bool()> stopWaiting = [] { return false; })
        : stopWaiting(std::move(stopWaiting)) {}
    ~VideoEncoder() { Abandon(); }
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool Open(const VideoSettings& settings, std::string& error);
    // Queues the frame for ffmpeg and returns; false once ffmpeg stopped taking frames (Problem
    // says why) or when the wait for room was given up.
    bool WriteFrame(const picture::ArgbImage& image);
    // Sends what is queued, ends the input and waits for ffmpeg to finish the file; false with
    // `error` set when it did not, ffmpeg then ended and the unfinished file removed.
    bool Close(std::string& error);
    // Ends ffmpeg at once and removes the unfinished file.
    void Abandon();
    // Why ffmpeg stopped taking frames; empty while it takes them.
    std::string Problem();

    // A frame ffmpeg takes nothing of for this long means it is stalled; so does one that has
    // not finished this long after its input ended.
    static constexpr std::chrono::seconds StallTimeout{30};
    static constexpr std::chrono::seconds FinishTimeout{60};

private:
    // A few frames in flight let the renderer draw the next frame while ffmpeg encodes.
    static constexpr std::size_t MaxQueued = 3;

    void SendFrames();
    // Kills ffmpeg (a group of its own) and reaps it.
    void EndEncoder();

    std::function<bool()> stopWaiting;
    std::string file;
    bool unfinished = false;  // the file is ours to remove unless ffmpeg finishes it
    int pipe = -1;
    pid_t encoder = -1;
    AbortCleanup killOnAbort, removeOnAbort;
    std::thread sender;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<DWORD>> queue;
    std::vector<std::vector<DWORD>> spare;  // buffers to reuse, so frames are not allocated anew
    bool closing = false;
    bool cancelled = false;  // the sender gives up what it is sending
    std::string problem;     // set when ffmpeg stopped taking frames
};

}  // namespace capture
