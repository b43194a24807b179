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
#include <sstream>
#include <string>
#include <thread>

#include "app/program.h"
#include "app/virtualrun.h"
#include "platform/fmod/songrenderer.h"
#include "shortmodule.h"
#include "show/contentnames.h"
#include "tools/capture/join.h"
#include "tools/capture/options.h"
#include "tools/capture/process.h"
#include "tools/capture/segments.h"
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
    const auto jobs = Parse({"--video", "v.mp4", "--jobs", "auto", "--size", "1920x1080"});
    ASSERT_TRUE(jobs);
    EXPECT_EQ(jobs->jobs, 0);
    const auto segment = Parse({"--video", "v.mp4", "--segment", "2/4", "--lossless"});
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->segment, 2);
    EXPECT_EQ(segment->segments, 4);
    EXPECT_TRUE(Parse({"--video", "v.mp4", "--from", "28", "--until", "56"}));
    const auto join = Parse({"--join", "out.mp4", "a.mp4", "b.mp4"});
    ASSERT_TRUE(join);
    EXPECT_EQ(join->joinSegments, (std::vector<std::string>{"a.mp4", "b.mp4"}));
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
        {"--jobs", "3"},                         // segments of no video
        {"--video", "v.mp4", "--jobs", "0"},     // no segment
        {"--video", "v.mp4", "--segment", "3/2"},
        {"--video", "v.mp4", "--segment", "1/2", "--jobs", "2"},
        {"--video", "v.mp4", "--from", "5", "--until", "4"},
        {"--join", "out.mp4"},                   // nothing to join
        {"a.mp4", "b.mp4"},                      // segments without --join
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
    const bool written = capture::WriteShowAudio("audio.wav", fps, 0, videoFrames, error);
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

// The spans tile the whole in order, as many as asked (or one a frame), and balance their costs:
// the costliest is within a frame of the cheapest, so the opening's dearer frames make the
// early spans shorter, and the late spans pay for the frames they run through.
TEST(CaptureSegments, PlansTileTheShowAndBalanceTheirCosts) {
    const capture::SegmentCosts costs{17.0, 9.0, 0.6};
    const struct {
        capture::FrameSpan whole;
        int count;
        std::size_t expected;
    } cases[] = {{{0, 6720}, 4, 4}, {{0, 6720}, 7, 7}, {{0, 181}, 3, 3}, {{600, 1200}, 2, 2}, {{0, 5}, 8, 5}, {{0, 1}, 1, 1}};
    for (const auto& c : cases) {
        const std::vector<capture::FrameSpan> plan = capture::PlanSegments(c.whole, 60, c.count, costs);
        ASSERT_EQ(plan.size(), c.expected) << c.whole.end << "/" << c.count;
        std::int64_t next = c.whole.first;
        double cheapest = 1e300, dearest = 0;
        for (const capture::FrameSpan& span : plan) {
            EXPECT_EQ(span.first, next);
            EXPECT_GT(span.Count(), 0);
            next = span.end;
            double cost = costs.skippedMs * double(span.first);
            for (std::int64_t f = span.first; f < span.end; ++f) cost += f < 45 * 60 ? costs.openingMs : costs.closingMs;
            cheapest = std::min(cheapest, cost), dearest = std::max(dearest, cost);
        }
        EXPECT_EQ(next, c.whole.end);
        if (c.whole.Count() > 100) {
            EXPECT_LE(dearest - cheapest, costs.openingMs + costs.skippedMs) << c.count;
        }
    }
    const std::vector<capture::FrameSpan> four = capture::PlanSegments({0, 6720}, 60, 4, costs);
    EXPECT_LT(four[0].Count(), four[3].Count()) << "the opening's frames cost more";
}

TEST(CaptureSegments, CommentsAndConcatLinesReadBack) {
    capture::FrameSpan span;
    int fps = 0;
    ASSERT_TRUE(capture::ReadSegmentComment(capture::SegmentComment({1680, 3360}, 60), span, fps));
    EXPECT_EQ(span, (capture::FrameSpan{1680, 3360}));
    EXPECT_EQ(fps, 60);
    for (const char* wrong : {"", "ostrel-capture segment: frames 9 to 3 at 60 frames a second",
                              "ostrel-capture segment: frames 0 to 3 at 60 frames a second and more"})
        EXPECT_FALSE(capture::ReadSegmentComment(wrong, span, fps)) << wrong;
    std::string line;
    ASSERT_TRUE(capture::ConcatListLine("/v/it's a show.mp4", line));
    EXPECT_EQ(line, "file '/v/it'\\''s a show.mp4'\n");
    EXPECT_FALSE(capture::ConcatListLine("/v/two\nlines.mp4", line));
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
    std::string output, error;
    capture::RunProcess({capture::FindProgram("ffprobe"), "-v", "error", "-show_entries",
                         "stream=codec_type:format=duration", "-of", "csv=p=0", file.string()},
                        &output, error);
    std::string streams;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        while (!text.empty() && text.back() == ',') text.pop_back();
        if (text == "video" || text == "audio") streams += (streams.empty() ? "" : ",") + text;
        else if (!text.empty()) *seconds = std::atof(text.c_str());
    }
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

// A program's standard output, run without a shell.
std::string OutputOf(const std::vector<std::string>& arguments) {
    std::string output, error;
    EXPECT_EQ(capture::RunProcess(arguments, &output, error), 0) << arguments.front() << " " << error;
    return output;
}

// Each frame's checksum as ffmpeg decodes the video, in order.
std::vector<std::string> FrameChecksums(const fs::path& video) {
    std::vector<std::string> sums;
    std::istringstream lines(OutputOf({capture::FindProgram("ffmpeg"), "-v", "error", "-i", video.string(), "-map",
                                       "0:v", "-f", "framemd5", "-"}));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') sums.push_back(line.substr(line.rfind(',') + 1));
    return sums;
}

// Frame n of a video, or a picture file, as ffmpeg's 4:2:0 bytes.
std::string Yuv420(const fs::path& file, std::int64_t n = 0) {
    return OutputOf({capture::FindProgram("ffmpeg"), "-v", "error", "-i", file.string(), "-vf",
                     "select=eq(n\\," + std::to_string(n) + ")", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                     "yuv420p", "-"});
}

// A video drawn in three segments at once and joined holds exactly the frames of the video drawn
// in one process: losslessly encoded, every decoded frame is the same byte for byte, and the
// frames at the segments' ends and inside them are the pictures --at makes of those times (in
// the same 4:2:0 colour). The name, with a quote and a space, reaches ffmpeg's join list whole.
TEST(CaptureTool, SegmentsJoinToTheSerialFrames) {
    const fs::path folder = fs::absolute(tracetest::FreshFolder("capture_segments"));
    const fs::path joined = folder / "it's a show.mp4", serial = folder / "serial.mp4";
    const std::string common = "./ostrel-capture --size 320x240 --fps 30 --until 6 --lossless --quiet --video ";
    ASSERT_EQ(RunInBuild(common + "\"" + joined.string() + "\" --jobs 3 > /dev/null 2>&1"), 0);
    ASSERT_EQ(RunInBuild(common + serial.string() + " > /dev/null 2>&1"), 0);
    const std::vector<std::string> joinedFrames = FrameChecksums(joined), serialFrames = FrameChecksums(serial);
    ASSERT_EQ(serialFrames.size(), 181u);
    EXPECT_EQ(joinedFrames, serialFrames);

    std::vector<std::int64_t> frames;
    for (const capture::FrameSpan& span : capture::PlanSegments({0, 181}, 30, 3))
        frames.insert(frames.end(), {span.first, (span.first + span.end) / 2, span.end - 1});
    std::string times;
    for (std::int64_t n : frames) times += (times.empty() ? "" : ",") + std::to_string(double(n) / 30);
    ASSERT_EQ(RunInBuild("./ostrel-capture --size 320x240 --fps 30 --at " + times + " --out " + folder.string() +
                         " > /dev/null 2>&1"),
              0);
    for (std::int64_t n : frames) {
        const fs::path still = folder / PictureName(double(n) / 30);
        const std::string fromVideo = Yuv420(joined, n);
        EXPECT_EQ(fromVideo.size(), 320u * 240 * 3 / 2) << n;
        EXPECT_TRUE(fromVideo == Yuv420(still)) << "frame " << n;
    }
    double seconds = 0;
    EXPECT_EQ(Probe(joined, &seconds), "video,audio");
    EXPECT_NEAR(seconds, 181.0 / 30, 0.05);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path() << " left behind";
}

// Segments as separate commands (as a job runner spreads them over machines) join into the same
// frames; a join of segments that do not follow on is refused and writes nothing.
TEST(CaptureTool, SegmentCommandsJoinAndGapsAreRefused) {
    const fs::path folder = fs::absolute(tracetest::FreshFolder("capture_join"));
    const std::string common = "./ostrel-capture --size 320x240 --fps 30 --lossless --quiet --video " + folder.string();
    ASSERT_EQ(RunInBuild(common + "/serial.mp4 --until 4 > /dev/null 2>&1"), 0);
    ASSERT_EQ(RunInBuild(common + "/a.mp4 --from 0 --until 2 > /dev/null 2>&1"), 0);
    ASSERT_EQ(RunInBuild(common + "/b.mp4 --from 2 --until 4 > /dev/null 2>&1"), 0);
    const std::string join = "./ostrel-capture --join " + folder.string() + "/joined.mp4 ";
    ASSERT_EQ(RunInBuild(join + folder.string() + "/a.mp4 " + folder.string() + "/b.mp4 > /dev/null 2>&1"), 0);
    std::vector<std::string> serialFrames = FrameChecksums(folder / "serial.mp4");
    ASSERT_EQ(serialFrames.size(), 121u);
    serialFrames.pop_back();  // --until 4 holds frame 120, the segment up to 4 leaves it out
    EXPECT_EQ(FrameChecksums(folder / "joined.mp4"), serialFrames);
    double seconds = 0;
    EXPECT_EQ(Probe(folder / "joined.mp4", &seconds), "video,audio");

    const std::string refused = join + folder.string() + "/b.mp4 " + folder.string() + "/a.mp4 2> " + folder.string() + "/err.txt";
    fs::remove(folder / "joined.mp4");
    EXPECT_EQ(RunInBuild(refused), 1);
    EXPECT_NE(tracetest::ReadText(folder / "err.txt").find("starts at frame 0"), std::string::npos)
        << tracetest::ReadText(folder / "err.txt");
    EXPECT_FALSE(fs::exists(folder / "joined.mp4"));
    EXPECT_EQ(RunInBuild(join + folder.string() + "/serial.mp4 > /dev/null 2>&1"), 1) << "not a segment";
}

// Ctrl-C reaches every segment's process: each finishes what it drew, and the frames that
// follow on from the start (the first segment's, cut short) are joined with their music; no
// segment file is left.
TEST(CaptureTool, InterruptedSegmentsJoinWhatFollowsOn) {
    const fs::path folder = fs::absolute(tracetest::FreshFolder("capture_segments_cut"));
    const fs::path video = folder / "cut.mp4";
    const pid_t child = StartCapture({"--size", "320x240", "--fps", "30", "--until", "60", "--jobs", "2", "--quiet",
                                      "--video", video.string()},
                                     folder / "stderr.txt");
    const fs::path second = video.string() + ".part2of2.mp4";
    for (int i = 0; i < 600 && !fs::exists(second); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(child, SIGINT);
    EXPECT_EQ(WaitExit(child, std::chrono::seconds(60)), 130);
    double seconds = 0;
    EXPECT_EQ(Probe(video, &seconds), "video,audio") << tracetest::ReadText(folder / "stderr.txt");
    EXPECT_GT(seconds, 0.0);
    EXPECT_LT(seconds, 31.0) << "only the first segment follows on from the start";
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path() << " left behind";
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
