/*
 * Pipes raw frames to an ffmpeg child process that encodes them together with an audio file. Open
 * starts the child and a sender thread; WriteFrame copies each picture into a bounded queue, and
 * SendFrames takes them out and writes them to the pipe. The mutex guards the queue, the spare
 * buffers and the two flags, and one condition variable wakes both sides. Close lets the queue
 * drain, ends the pipe and collects the exit status, so the file is finished only once it has
 * returned true.
 */
#include "tools/capture/videoencoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace capture {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // With <= a trailing colon still yields a last, empty entry: for "/bin:" start becomes 5, the
    // string's length, and the current folder is tried.
    while (start <= folders.size()) {
        const std::size_t colon = folders.find(':', start);
        const std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

bool VideoEncoder::Open(const std::string& file, int width, int height, int fps, const std::string& audioFile,
                        std::string& error) {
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
    // A frame at a time fits in the pipe, so the renderer rarely waits for the encoder.
    const int frameBytes = width * height * 4;
    // The kernel may refuse a large size, and 1 MiB is then tried: a 1920 x 1080 frame takes
    // 8,294,400 bytes and would go through in pieces.
    if (fcntl(ends[1], F_SETPIPE_SZ, frameBytes) < 0) fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);

    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    std::vector<std::string> arguments = {
        ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f", "rawvideo", "-pix_fmt", "bgra", "-s", size, "-r", rate, "-i", "pipe:0",
        "-i", audioFile, "-map", "0:v", "-map", "1:a",
        "-c:v", "libx264", "-preset", "superfast", "-crf", "18", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "192k", "-shortest", "-movflags", "+faststart", file};
    std::vector<char*> argv;
    // These pointers refer into `arguments`, which must stay unchanged until the spawn.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard input loses close-on-exec, so ffmpeg gets this end alone; an
    // inherited write end would keep it from ever seeing the end of its input.
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: Ctrl-C reaches the capture, which then finishes the file properly.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int result = posix_spawn(&encoder, ffmpeg.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // With this copy open the pipe would still have a reader after ffmpeg exits, and a write could
    // block for good.
    close(ends[0]);
    if (result != 0) {
        close(ends[1]);
        encoder = -1;
        error = std::string("cannot start ffmpeg: ") + std::strerror(result);
        return false;
    }
    pipe = ends[1];
    sender = std::thread([this] { SendFrames(); });
    return true;
}

bool VideoEncoder::WriteFrame(const picture::ArgbImage& image) {
    std::unique_lock lock(mutex);
    // A full queue holds the caller to the encoder's pace; `broken` also ends the wait.
    changed.wait(lock, [this] { return queue.size() < MaxQueued || broken; });
    if (broken) return false;
    std::vector<DWORD> frame;
    if (!spare.empty()) {
        frame = std::move(spare.back());
        spare.pop_back();
    }
    frame.assign(image.pixels.begin(), image.pixels.end());
    queue.push_back(std::move(frame));
    changed.notify_all();
    return true;
}

void VideoEncoder::SendFrames() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return !queue.empty() || closing; });
        // An empty queue here means closing, so frames queued before Close are still sent.
        if (queue.empty()) return;
        std::vector<DWORD> frame = std::move(queue.front());
        queue.pop_front();
        // The write may block, so it runs unlocked and WriteFrame can queue meanwhile.
        lock.unlock();
        // ARGB words in memory are the bytes B, G, R, A: ffmpeg's bgra.
        const auto* bytes = reinterpret_cast<const char*>(frame.data());
        std::size_t left = frame.size() * sizeof(DWORD);
        bool failed = false;
        while (left > 0 && !failed) {
            const ssize_t written = write(pipe, bytes, left);
            if (written < 0) {
                failed = errno != EINTR;
                continue;
            }
            bytes += written;
            left -= static_cast<std::size_t>(written);
        }
        lock.lock();
        spare.push_back(std::move(frame));
        if (failed) {
            broken = true;
            queue.clear();
        }
        changed.notify_all();
    }
}

bool VideoEncoder::Close() {
    if (sender.joinable()) {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        changed.notify_all();
        sender.join();
    }
    // Only after the join, since the sender writes to this descriptor; closing it is what ends
    // ffmpeg's input.
    if (pipe >= 0) {
        close(pipe);
        pipe = -1;
    }
    // No child to wait for: none was started, or an earlier Close collected it, as when the
    // destructor repeats the call.
    if (encoder < 0) return true;
    int status = 0;
    while (waitpid(encoder, &status, 0) < 0 && errno == EINTR) {
    }
    encoder = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace capture
