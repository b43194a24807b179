#include "tools/capture/options.h"

#include "app/stillsrequest.h"
#include "platform/d3d8/gl/gldevice.h"
#include "tools/cli/commandline.h"

namespace capture {

namespace {

// The show's length in seconds as the messages give it.
std::string LengthText() { return std::to_string(ShowLengthMs / 1000); }

std::string TimesProblem(const std::string& text) {
    std::vector<double> times;
    return ReadShowTimes(text, times);
}

std::string FrameRateProblem(const std::string& text) {
    int fps = 0;
    return ReadFrameRate(text, fps);
}

std::string UntilProblem(const std::string& text) {
    double seconds = 0;
    if (ReadNumber(text, seconds) && seconds > 0 && seconds <= ShowSeconds(ShowLengthMs)) return "";
    return "takes show seconds above 0, at most " + LengthText() + ": " + text;
}

// Every --at (or --trace) adds its times to the list.
CLI::Option* AddTimes(CLI::App& app, const std::string& name, std::vector<double>& times, const std::string& help) {
    return app
        .add_option_function<std::vector<std::string>>(
            name,
            [&times](const std::vector<std::string>& texts) {
                for (const std::string& text : texts) ReadShowTimes(text, times);
            },
            help)
        ->type_name("T1,T2,...")
        ->allow_extra_args(false)
        ->check(cli::Check(TimesProblem));
}

}  // namespace

Output OutputOf(const Options& options) {
    if (!options.pictureTimes.empty() || !options.traceTimes.empty()) return Output::Stills;
    if (!options.videoFile.empty()) return Output::Video;
    return options.timing ? Output::Timing : Output::Speed;
}

void AddOptions(CLI::App& app, Options& options) {
    app.description(
        "Runs the show on a virtual clock, frame n at show time n / fps, from the program's folder, and makes\n"
        "pictures, device call traces, a video with its music or the render time of every frame.");
    app.footer(
        "Without an output it draws every frame up to --until and reports the speed.\n"
        "The size is one of the display modes the program can start in (320x240, 400x300, 640x480,\n"
        "800x600, 1024x768, ...); without --size the configuration's size is used.");
    cli::AddSize(
        app, LeastFrameSide, MostFrameSide, [&options](int width, int height) { options.width = width, options.height = height; },
        "frame size");
    cli::AddGLProfile(app, ChooseGLProfile);
    app.add_option("--fps", options.fps, "frames a show second (" + std::to_string(DefaultFramesPerSecond) + ")")
        ->type_name("N")
        ->check(cli::Check(FrameRateProblem));
    app.add_option("--until", options.until, "last show second to run (the show's end, " + LengthText() + ")")
        ->type_name("SECONDS")
        ->check(cli::Check(UntilProblem));
    CLI::Option* at = AddTimes(app, "--at", options.pictureTimes, "save the frames of these show times as PNG");
    CLI::Option* trace =
        AddTimes(app, "--trace", options.traceTimes, "save the frames of these show times as device call traces");
    CLI::Option* out = app.add_option("--out", options.outFolder, "folder for --at and --trace")->type_name("DIR");
    CLI::Option* video =
        app.add_option("--video", options.videoFile, "an H.264/AAC video with the music")->type_name("FILE.mp4");
    CLI::Option* timing = app.add_flag("--timing", options.timing, "report each frame's render time per part");
    at->needs(out);
    trace->needs(out);
    video->excludes(at)->excludes(trace)->excludes(timing);
    timing->excludes(at)->excludes(trace);
}

}  // namespace capture
