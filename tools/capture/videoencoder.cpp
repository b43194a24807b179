/*
 * Feeds raw frames to an ffmpeg child through a pipe. WriteFrame copies each picture into a
 * bounded queue, and a sender thread started by Open takes them out and writes them, so drawing
 * and encoding overlap. The mutex guards the queue, the spare buffers, the flags and `problem`,
 * through which the sender reports its failure to the drawing side. Close lets the queue drain and
 * waits for ffmpeg to finish the file; Abandon drops what is queued, kills ffmpeg and removes the
 * unfinished file.
 */
#include "tools/capture/videoencoder.h"

#include "tools/capture/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether it should give up.
constexpr std::chrono::milliseconds PollPeriod{100};

std::vector<std::string> EncoderArguments(const std::string& ffmpeg, const VideoSettings& settings) {
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    std::vector<std::string> arguments = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                          "-f", "rawvideo", "-pix_fmt", "bgra", "-s", size,
                                          "-r", std::to_string(settings.fps), "-i", "pipe:0"};
    if (!settings.audioFile.empty()) {
        // Input 0 is the pipe and input 1 the audio file; the maps take the picture from the one
        // and the sound from the other.
        arguments.insert(arguments.end(), {"-i", settings.audioFile, "-map", "0:v", "-map", "1:a"});
    }
    // Lossless is H.264's quantiser 0: every frame decodes to exactly what was sent (in 4:2:0).
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "superfast", settings.lossless ? "-qp" : "-crf",
                                       settings.lossless ? "0" : "18", "-pix_fmt", "yuv420p"});
    if (settings.threads > 0) arguments.insert(arguments.end(), {"-threads", std::to_string(settings.threads)});
    if (!settings.comment.empty()) arguments.insert(arguments.end(), {"-metadata", "comment=" + settings.comment});
    if (settings.audioFile.empty()) {
        arguments.push_back("-an");
    } else {
        // The output ends with the shorter of picture and sound.
        arguments.insert(arguments.end(), {"-c:a", "aac", "-b:a", "192k", "-shortest"});
    }
    // Faststart moves the index to the front of the file after the last frame, work that falls
    // into the time Close waits.
    arguments.insert(arguments.end(), {"-movflags", "+faststart", settings.file});
    return arguments;
}

}  // namespace

bool VideoEncoder::Open(const VideoSettings& settings, std::string& error) {
    const std::string ffmpeg = FindProgram("ffmpeg");
    if (ffmpeg.empty()) {
        error = "ffmpeg is not installed (Debian: apt-get install ffmpeg)";
        return false;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("no pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    // A frame at a time fits in the pipe, so the renderer rarely waits for the encoder. The
    // sender never blocks in write: it waits in poll, where it can give up.
    const int frameBytes = settings.width * settings.height * 4;
    // 800x600 needs 1,920,000 bytes, more than the usual limit for an unprivileged process; then 1
    // MiB is tried, and if that is refused too the pipe keeps its size.
    if (fcntl(ends[1], F_SETPIPE_SZ, frameBytes) < 0) fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);

    // The file is taken as ours from here on: removed whenever it is not finished.
    file = settings.file;
    unfinished = true;
    removeOnAbort = AbortCleanup::RemoveFile(file);
    encoder = StartProcess(EncoderArguments(ffmpeg, settings), ends[0], -1, error);
    // The child has its own copy. With this one closed, the pipe has no reader left once ffmpeg
    // ends, and the sender finds it broken instead of merely full.
    close(ends[0]);
    if (encoder < 0) {
        // No encoder ran, so a file already at that path is left alone.
        close(ends[1]);
        unfinished = false;
        removeOnAbort.Dismiss();
        return false;
    }
    killOnAbort = AbortCleanup::KillGroup(encoder);
    pipe = ends[1];
    // The sender uses the pipe and these flags, so they are set before its thread starts.
    closing = cancelled = false;
    problem.clear();
    sender = std::thread([this] { SendFrames(); });
    return true;
}

// Holds the renderer back while MaxQueued frames wait. Gives false when stopWaiting says so, when
// the sender has failed or when no pipe is open. stopWaiting is called with the mutex held, so it
// must not call Problem or anything else that locks it.
bool VideoEncoder::WriteFrame(const picture::ArgbImage& image) {
    std::unique_lock lock(mutex);
    while (queue.size() >= MaxQueued && problem.empty()) {
        if (stopWaiting()) return false;
        changed.wait_for(lock, PollPeriod);
    }
    if (!problem.empty() || pipe < 0) return false;
    std::vector<DWORD> frame;
    // Buffers the sender has finished with are used again, which saves allocating a whole frame
    // each time.
    if (!spare.empty()) {
        frame = std::move(spare.back());
        spare.pop_back();
    }
    frame.assign(image.pixels.begin(), image.pixels.end());
    queue.push_back(std::move(frame));
    changed.notify_all();
    return true;
}

std::string VideoEncoder::Problem() {
    std::lock_guard lock(mutex);
    return problem;
}

// The sender's thread: one frame a round, until the queue is empty after `closing` or `cancelled`
// is set. After a failure it does not return but waits here for one of the two, so Close and
// Abandon can join it as usual.
void VideoEncoder::SendFrames() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return !queue.empty() || closing || cancelled; });
        if (queue.empty() || cancelled) return;
        std::vector<DWORD> frame = std::move(queue.front());
        queue.pop_front();
        // Unlocked during the slow writing, so that WriteFrame can queue the next frames
        // meanwhile.
        lock.unlock();
        // ARGB words in memory are the bytes B, G, R, A: ffmpeg's bgra.
        const auto* bytes = reinterpret_cast<const char*>(frame.data());
        std::size_t left = frame.size() * sizeof(DWORD);
        std::string failure;
        auto lastProgress = Clock::now();
        while (left > 0 && failure.empty()) {
            {
                // Looked at before each wait of at most 100 ms, so Abandon does not have to sit
                // out a stall.
                std::lock_guard check(mutex);
                if (cancelled) failure = "cancelled";
            }
            if (!failure.empty()) break;
            pollfd ready{pipe, POLLOUT, 0};
            const int polled = poll(&ready, 1, static_cast<int>(PollPeriod.count()));
            if (polled < 0 && errno != EINTR) failure = std::string("ffmpeg's pipe failed: ") + std::strerror(errno);
            // Zero is a wait that ran out, negative an interrupted or failed one. Only bytes
            // written move lastProgress, so waits in a row add up to the stall limit.
            if (polled <= 0) {
                if (Clock::now() - lastProgress > StallTimeout)
                    failure = "ffmpeg took nothing for " + std::to_string(StallTimeout.count()) + " s";
                continue;
            }
            // The pipe does not block, so a write may take part of the frame; the rest follows
            // after the next poll.
            const ssize_t written = write(pipe, bytes, left);
            if (written < 0) {
                if (errno != EINTR && errno != EAGAIN) failure = "ffmpeg stopped reading (it ended or failed)";
                continue;
            }
            bytes += written;
            left -= static_cast<std::size_t>(written);
            lastProgress = Clock::now();
        }
        lock.lock();
        spare.push_back(std::move(frame));
        // The first failure is the one kept. The frames behind it are dropped, as the stream is
        // broken in the middle of a picture, and the notify below wakes a WriteFrame waiting for
        // room.
        if (!failure.empty()) {
            if (problem.empty()) problem = failure;
            queue.clear();
        }
        changed.notify_all();
    }
}

void VideoEncoder::EndEncoder() {
    if (encoder < 0) return;
    // The negative pid addresses the whole group, which StartProcess numbered after the child. The
    // wait then collects the killed process, so no zombie stays behind.
    kill(-encoder, SIGKILL);
    WaitProcess(encoder);
    encoder = -1;
    killOnAbort.Dismiss();
}

// The order matters: the sender writes out the queue and ends, then closing the pipe tells ffmpeg
// that the stream is over, and only then can it finish the file. Without an encoder there is
// nothing to do and the result is true.
bool VideoEncoder::Close(std::string& error) {
    if (encoder < 0) return true;
    if (sender.joinable()) {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        changed.notify_all();
        sender.join();
    }
    close(pipe);
    pipe = -1;
    error = Problem();
    int status = 0;
    const auto closed = Clock::now();
    // Skipped when the sender already failed. waitpid does not block here, so that the time limit
    // can be checked about every 20 ms.
    while (error.empty()) {
        const pid_t done = waitpid(encoder, &status, WNOHANG);
        if (done == encoder) {
            // The process has been collected; forgetting its pid keeps Abandon from signalling a
            // number that may belong to another process by now.
            encoder = -1;
            killOnAbort.Dismiss();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = "ffmpeg could not finish " + file;
            break;
        }
        if (done < 0 && errno != EINTR) {
            error = std::string("lost ffmpeg: ") + std::strerror(errno);
        } else if (Clock::now() - closed > FinishTimeout) {
            error = "ffmpeg did not finish within " + std::to_string(FinishTimeout.count()) + " s of its last frame";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!error.empty()) {
        Abandon();
        return false;
    }
    unfinished = false;
    removeOnAbort.Dismiss();
    return true;
}

// Also the way out of a failed Close, so each step first checks whether its part is still there.
// The sender is joined before the pipe it writes to is closed, and ffmpeg is gone before its file
// is removed.
void VideoEncoder::Abandon() {
    if (sender.joinable()) {
        {
            std::lock_guard lock(mutex);
            cancelled = true;
        }
        changed.notify_all();
        sender.join();
    }
    if (pipe >= 0) {
        close(pipe);
        pipe = -1;
    }
    EndEncoder();
    if (unfinished) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        unfinished = false;
    }
    removeOnAbort.Dismiss();
}

}  // namespace capture
