// The capture tool: its command line, the audio share of each video frame, and the real binary
// run from the build folder making pictures, traces that replay to the same picture, and videos
// with sound that are finished also when the capture is interrupted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/program.h"
#include "platform/fmod/songrenderer.h"
#include "shortmodule.h"
#include "show/contentnames.h"
#include "tools/capture/options.h"
#include "tools/cli/commandline.h"
#include "tools/capture/showaudio.h"
#include "traces/snapshotfile.h"

namespace {

namespace fs = std::filesystem;

// The options of a command line (without the program name), or nothing with `error` set.
std::optional<capture::Options> Parse(std::vector<std::string> arguments, std::string* error = nullptr) {
    capture::Options options;
    CLI::App app;
    capture::AddOptions(app, options);
    // CLI11 takes the arguments last first.
    std::reverse(arguments.begin(), arguments.end());
    try {
        app.parse(arguments);
    } catch (const CLI::ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    return options;
}

TEST(CaptureOptions, AcceptsEachOutputWithItsSettings) {
    const auto pictures = Parse({"--at", "1,44.5", "--out", "d", "--size", "400x300", "--fps", "30"});
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->pictureTimes, (std::vector<double>{1.0, 44.5}));
    EXPECT_EQ(pictures->width, 400);
    EXPECT_EQ(pictures->fps, 30);
    const auto video = Parse({"--video", "show.mp4"});
    ASSERT_TRUE(video);
    EXPECT_EQ(video->fps, 60);
    EXPECT_EQ(video->width, 0);  // the configured size
    EXPECT_TRUE(Parse({"--trace", "3", "--out", "d"}));
    EXPECT_TRUE(Parse({"--timing", "--until", "20"}));
    EXPECT_TRUE(Parse({"--until", "20"}));  // draws every frame, writes nothing
}

TEST(CaptureOptions, RefusesWhatCannotBeMade) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--at", "1", "--video", "v.mp4"},       // two outputs
        {"--at", "1"},                           // pictures without a folder
        {"--at", "112", "--out", "d"},           // past the show's end
        {"--at", "1,,2", "--out", "d"},          // an empty time
        {"--at", "nan", "--out", "d"},           // not a number
        {"--video", "v.mp4", "--fps", "0"},      // no frames
        {"--video", "v.mp4", "--fps", "29.97"},  // frame rates are whole
        {"--video", "v.mp4", "--size", "800"},   // no height
        {"--video", "v.mp4", "--size", "8x8"},   // too small
        {"--video"},                             // a missing value
        {"--timing", "--loud"},                  // unknown
    };
    for (const auto& arguments : wrong) {
        std::string error;
        EXPECT_FALSE(Parse(arguments, &error)) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty());
    }
}

TEST(CaptureAudio, EveryFrameGetsItsShareWithTheRemainderCarried) {
    EXPECT_EQ(capture::AudioFramesFor(1, 60), 735);
    EXPECT_EQ(capture::AudioFramesFor(6720, 60), 112 * 44100);
    // 44,100 / 29 is not whole: after 29 frames exactly one second, never a sample lost.
    EXPECT_EQ(capture::AudioFramesFor(1, 29), 1520);
    EXPECT_EQ(capture::AudioFramesFor(29, 29), 44100);
    EXPECT_EQ(capture::AudioFramesFor(29 * 112, 29), 112 * 44100);
}

// The video's music is what the program plays: a module far shorter than the video keeps
// sounding to the video's end, sample for sample as the song renderer plays it at the show's
// volume, stored as 16-bit WAV.
TEST(CaptureAudio, AShortModuleKeepsSoundingToTheVideosEnd) {
    std::string folder = (fs::temp_directory_path() / "ostrel-capture-audio-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    fs::create_directory(fs::path(folder) / "data");
    const std::vector<std::uint8_t> module = shortmodule::ShortModule();
    std::ofstream(fs::path(folder) / content::DataPath(content::MusicFile), std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::string error;
    const int fps = 25, videoFrames = 10 * fps;  // 10 s, several times the song
    const bool written = capture::WriteShowAudio("audio.wav", fps, videoFrames, error);
    fs::current_path(before);
    ASSERT_TRUE(written) << error;
    std::ifstream wav(fs::path(folder) / "audio.wav", std::ios::binary);
    wav.seekg(44);  // past the RIFF header
    std::vector<std::int16_t> stored(2 * capture::AudioFramesFor(videoFrames, fps));
    wav.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(stored.size() * 2));
    ASSERT_TRUE(wav) << "the WAV holds fewer samples than the video's frames need";

    auto renderer = music::SongRenderer::FromMemory(module);
    ASSERT_TRUE(renderer);
    renderer->SetMasterVolume(MusicVolume);
    std::vector<float> played(stored.size());
    ASSERT_EQ(renderer->Render(played.data(), played.size() / 2), played.size() / 2);
    int loudest = 0;
    for (std::size_t i = stored.size() - 2 * 44100; i < stored.size(); ++i) {
        ASSERT_EQ(stored[i], std::lround(std::clamp(played[i], -1.0f, 1.0f) * 32767.0f)) << "sample " << i;
        loudest = std::max(loudest, std::abs(int{stored[i]}));
    }
    EXPECT_GT(loudest, 1000) << "silent at the video's end";
    fs::remove_all(folder);
}

// Runs a command line from the build folder; returns its exit status.
int RunInBuild(const std::string& command) {
    const int status = std::system(("cd " OSTREL_BUILD_DIR " && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CaptureTool, TraceOfAFrameReplaysToTheSamePicture) {
    const fs::path folder = fs::absolute(tracetest::FreshFolder("capture_stills"));
    const std::string common = "./ostrel-capture --size 320x240 --fps 20 --out " + folder.string();
    ASSERT_EQ(RunInBuild(common + " --at 3 > /dev/null 2>&1"), 0);
    ASSERT_EQ(RunInBuild(common + " --trace 3 > /dev/null 2>&1"), 0);
    // The loading picture was the device's first frame, so show frame 60 is the device's 61st.
    ASSERT_TRUE(fs::exists(folder / "frame000061.trace"));
    ASSERT_EQ(RunInBuild("./ostrel-replay " + (folder / "frame000061.trace").string() + " --size 320x240 --out " +
                  folder.string() + " > /dev/null 2>&1"),
              0);
    const picture::ArgbImage captured = tracetest::ReadSnapshot(folder / "show-003.000.png");
    const picture::ArgbImage replayed = tracetest::ReadSnapshot(folder / "frame000061-final.png");
    ASSERT_EQ(captured.width, 320u);
    EXPECT_EQ(captured.pixels, replayed.pixels);
}

// A frame that is not 4:3 holds the picture drawn at the largest 4:3 size that fits, centred
// between black bars: the same pixels as a capture at that size. --stretch fills the frame.
TEST(CaptureTool, OtherShapesAreLetterboxed) {
    const fs::path folder = fs::absolute(tracetest::FreshFolder("capture_aspect"));
    const auto capture = [&](const std::string& size, const std::string& extra) {
        const fs::path out = folder / (size + extra);
        EXPECT_EQ(RunInBuild("./ostrel-capture --size " + size + " " + extra + " --fps 20 --at 20 --out " +
                             out.string() + " > /dev/null 2>&1"),
                  0);
        return tracetest::ReadSnapshot(out / "show-020.000.png");
    };
    const picture::ArgbImage wide = capture("320x180", ""), tall = capture("240x320", "");
    const picture::ArgbImage inside = capture("240x180", "");
    const picture::ArgbImage stretched = capture("320x180", "--stretch");
    ASSERT_EQ(inside.width, 240u);
    const struct {
        const picture::ArgbImage& frame;
        UINT width, height;
        UINT x, y;  // where the picture is
    } cases[] = {{wide, 320, 180, 40, 0}, {tall, 240, 320, 0, 70}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.frame.width, c.width);
        ASSERT_EQ(c.frame.height, c.height);
        int differing = 0, barPixels = 0, blackBars = 0;
        for (UINT y = 0; y < c.frame.height; ++y) {
            for (UINT x = 0; x < c.frame.width; ++x) {
                const DWORD pixel = c.frame.pixels[std::size_t{y} * c.frame.width + x];
                if (x >= c.x && x < c.x + 240 && y >= c.y && y < c.y + 180) {
                    differing += pixel != inside.pixels[std::size_t{y - c.y} * 240 + (x - c.x)];
                } else {
                    ++barPixels;
                    blackBars += pixel == 0xFF000000;
                }
            }
        }
        EXPECT_EQ(differing, 0) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(blackBars, barPixels) << c.frame.width << "x" << c.frame.height;
    }
    ASSERT_EQ(stretched.width, 320u);
    int litLeftColumns = 0;
    for (UINT y = 0; y < 180; ++y) litLeftColumns += stretched.pixels[std::size_t{y} * 320 + 5] != 0xFF000000;
    EXPECT_GT(litLeftColumns, 90) << "--stretch draws the whole frame";
}

// Streams of a media file as ffprobe lists them: "video,audio" and the duration in seconds.
std::string Probe(const fs::path& file, double* seconds) {
    const std::string command = "ffprobe -v error -show_entries stream=codec_type:format=duration -of csv=p=0 " +
                                file.string();
    FILE* pipe = popen(command.c_str(), "r");
    std::string streams;
    char line[128];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ',')) text.pop_back();
        if (text == "video" || text == "audio") streams += (streams.empty() ? "" : ",") + text;
        else if (!text.empty()) *seconds = std::atof(text.c_str());
    }
    if (pipe) pclose(pipe);
    return streams;
}

TEST(CaptureTool, VideoHasPicturesAndSound) {
    const fs::path video = fs::absolute(tracetest::FreshFolder("capture_video")) / "start.mp4";
    ASSERT_EQ(RunInBuild("./ostrel-capture --size 320x240 --fps 30 --until 2 --video " + video.string() + " > /dev/null 2>&1"), 0);
    double seconds = 0;
    EXPECT_EQ(Probe(video, &seconds), "video,audio");
    EXPECT_NEAR(seconds, 2.0, 0.1);
}

TEST(CaptureTool, InterruptedVideoIsStillFinished) {
    const fs::path video = fs::absolute(tracetest::FreshFolder("capture_interrupted")) / "cut.mp4";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(OSTREL_BUILD_DIR) != 0) _exit(3);
        execl("./ostrel-capture", "ostrel-capture", "--size", "320x240", "--video", video.c_str(), nullptr);
        _exit(4);
    }
    // Once started (the sound track is written right after start-up), two seconds in, Ctrl-C.
    const fs::path audio = video.string() + ".audio.wav";
    for (int i = 0; i < 600 && !fs::exists(audio); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    double seconds = 0;
    EXPECT_EQ(Probe(video, &seconds), "video,audio");
    EXPECT_GT(seconds, 0.0);
    EXPECT_LT(seconds, 111.0);
    EXPECT_FALSE(fs::exists(audio));
}

// The capture tool started from the build folder with `arguments`, standard error into `errors`.
pid_t StartCapture(const std::vector<std::string>& arguments, const fs::path& errors) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(OSTREL_BUILD_DIR) != 0) _exit(3);
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>("ostrel-capture")};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("./ostrel-capture", argv.data());
        _exit(4);
    }
    return child;
}

// The line of /proc/PID/status that starts with `key`, or "".
std::string StatusLine(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return line;
    return "";
}

// True once the process has its own SIGINT handler in place.
bool CatchesInterrupts(pid_t pid) {
    const std::string line = StatusLine(pid, "SigCgt:");
    return !line.empty() && (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
}

// The child process of `parent` named `name`, or 0.
pid_t ChildNamed(pid_t parent, const std::string& name) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t candidate = std::stoi(pid);
        if (StatusLine(candidate, "Name:") == "Name:\t" + name &&
            StatusLine(candidate, "PPid:") == "PPid:\t" + std::to_string(parent))
            return candidate;
    }
    return 0;
}

// Waits up to `limit` for the child; its exit code, or -1 when it had to be killed.
int WaitExit(pid_t child, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ffmpeg stopped (SIGSTOP) while frames wait for it: the first Ctrl-C cannot finish the file,
// the second ends the capture at once, with ffmpeg ended and neither the video nor its sound
// track left behind.
TEST(CaptureTool, StalledEncoderEndsAtTheSecondInterrupt) {
    const fs::path folder = fs::absolute(tracetest::FreshFolder("capture_stalled"));
    const fs::path video = folder / "f.mp4", audio = folder / "f.mp4.audio.wav";
    const pid_t child = StartCapture({"--size", "320x240", "--video", video.string()}, folder / "stderr.txt");
    pid_t encoder = 0;
    for (int i = 0; i < 600 && encoder == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        encoder = ChildNamed(child, "ffmpeg");
    }
    ASSERT_NE(encoder, 0) << "no ffmpeg started";
    kill(encoder, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the frames in flight fill up
    kill(child, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto second = std::chrono::steady_clock::now();
    kill(child, SIGINT);
    EXPECT_EQ(WaitExit(child, std::chrono::seconds(10)), 130);
    EXPECT_LT(std::chrono::steady_clock::now() - second, std::chrono::seconds(3)) << "not at once";
    EXPECT_NE(kill(encoder, 0), 0) << "ffmpeg outlived the capture";
    EXPECT_FALSE(fs::exists(video));
    EXPECT_FALSE(fs::exists(audio));
    EXPECT_NE(tracetest::ReadText(folder / "stderr.txt").find("stopped at once"), std::string::npos);
}

// Ctrl-C during start-up: no frame was made, so no video file is claimed, nor left.
TEST(CaptureTool, InterruptBeforeTheFirstFrameLeavesNoVideo) {
    const fs::path folder = fs::absolute(tracetest::FreshFolder("capture_early"));
    const fs::path video = folder / "f.mp4";
    const pid_t child = StartCapture({"--size", "320x240", "--video", video.string()}, folder / "stderr.txt");
    for (int i = 0; i < 500 && !CatchesInterrupts(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(child, SIGINT);
    EXPECT_EQ(WaitExit(child, std::chrono::seconds(30)), 130);
    const std::string errors = tracetest::ReadText(folder / "stderr.txt");
    EXPECT_NE(errors.find("before the first frame"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("is finished"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(video));
    EXPECT_FALSE(fs::exists(video.string() + ".audio.wav"));
}

TEST(CaptureTool, ClearErrors) {
    const std::string video = (fs::current_path() / "x.mp4").string();
    EXPECT_EQ(RunInBuild("./ostrel-capture --at 1 > /dev/null 2>&1"), 2);
    EXPECT_EQ(RunInBuild("./ostrel-capture --timing --video " + video + " > /dev/null 2>&1"), 2);
    EXPECT_EQ(RunInBuild("./ostrel-capture --at 1 --out /proc/no-such-folder > /dev/null 2>&1"), 1);
    EXPECT_EQ(RunInBuild("PATH=/nonexistent ./ostrel-capture --video " + video + " > /dev/null 2>&1"), 1);
}

}  // namespace
