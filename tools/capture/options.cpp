/*
 * Declares the command line of the capture tool and turns it into an Options value. The ...Problem
 * functions are validators that return an empty string for good text and a message otherwise; they
 * parse into scratch variables, and the option callbacks parse the accepted text again into
 * Options. Rules between options are stated as needs and excludes at the end of AddOptions, with
 * one comparison of values left to a final callback. After parsing, OutputOf decides which kind of
 * output the run makes.
 */
#include "tools/capture/options.h"

#include <cstdio>

#include "app/stillsrequest.h"
#include "platform/d3d8/gl/gldevice.h"
#include "tools/cli/commandline.h"

namespace capture {

namespace {

// The times read here are thrown away; only the message counts.
std::string TimesProblem(const std::string& text) {
    std::vector<double> times;
    return ReadShowTimes(text, times);
}

std::string FrameRateProblem(const std::string& text) {
    int fps = 0;
    return ReadFrameRate(text, fps);
}

// "K/N", 1 <= K <= N <= 1000; false otherwise.
bool ReadSegment(const std::string& text, int& k, int& n) {
    // %n stores how many characters were read and is not counted in sscanf's result. For "3/8x"
    // two numbers are read but `used` is 3 and the text has 4 characters, so the tail is refused.
    // `k` and `n` may be written even when the answer is false.
    int used = 0;
    return std::sscanf(text.c_str(), "%d/%d%n", &k, &n, &used) == 2 && static_cast<std::size_t>(used) == text.size() &&
           k >= 1 && n >= k && n <= 1000;
}

std::string SegmentProblem(const std::string& text) {
    int k = 0, n = 0;
    return ReadSegment(text, k, n) ? "" : "takes K/N, segment K of N, 1 <= K <= N <= 1000: " + text;
}

std::string JobsProblem(const std::string& text) {
    if (text == "auto") return "";
    double jobs = 0;
    // The range is tested before the cast, so the value fits an int by then. 2.5 becomes 2 in the
    // cast, differs, and is refused.
    if (ReadNumber(text, jobs) && jobs >= 1 && jobs <= MostJobs && jobs == static_cast<int>(jobs)) return "";
    return "takes a whole number of segments from 1 to " + std::to_string(MostJobs) + ", or auto: " + text;
}

std::string UntilProblem(const std::string& text) {
    double seconds = 0;
    // 0 is refused and the show's full length is accepted.
    if (ReadNumber(text, seconds) && seconds > 0 && seconds <= ShowSeconds(ShowLengthMs)) return "";
    return "takes show seconds above 0, at most " + ShowLengthText() + ": " + text;
}

// Every --at (or --trace) adds its times to the list.
CLI::Option* AddTimes(CLI::App& app, const std::string& name, std::vector<double>& times, const std::string& help) {
    // The callback ignores the result of ReadShowTimes because the check has already passed every
    // text. Without allow_extra_args(false) an option filling a vector would also take the words
    // that follow its value. `times` is captured by reference and must outlive the parse.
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

// The order decides when several fields are set: joining first, then pictures or traces, then
// video. Speed is what remains when no output was asked for.
Output OutputOf(const Options& options) {
    if (!options.joinFile.empty()) return Output::Join;
    if (!options.pictureTimes.empty() || !options.traceTimes.empty()) return Output::Stills;
    if (!options.videoFile.empty()) return Output::Video;
    return options.timing ? Output::Timing : Output::Speed;
}

// The options keep references into `options`, so it must stay in place until `app` has parsed.
void AddOptions(CLI::App& app, Options& options) {
    app.description(
        "Runs the show on a virtual clock, frame n at show time n / fps, from the program's folder, and makes\n"
        "pictures, device call traces, a video with its music or the render time of every frame.");
    // The sizes follow from the height: 720 * 4 / 3 = 960, leaving bars of 160 on each side of
    // 1280, and 1080 * 4 / 3 = 1440, leaving 240 on each side of 1920.
    app.footer(
        "Without an output it draws every frame up to --until and reports the speed.\n"
        "Any size is drawn: 1280x720 draws the picture at 960x720 between bars, 1920x1080 at 1440x1080;\n"
        "--trace records the device at the picture's size. Without --size the configuration's size is used.");
    cli::AddSize(
        app, LeastFrameSide, MostFrameSide, [&options](int width, int height) { options.width = width, options.height = height; },
        "frame size; the 4:3 picture is drawn at the largest size that fits, centred between black bars");
    app.add_flag("--stretch", options.stretch, "draw the picture at the frame's own size, stretched when it is not 4:3");
    cli::AddGLProfile(app, ChooseGLProfile);
    app.add_option("--fps", options.fps, "frames a show second (" + std::to_string(DefaultFramesPerSecond) + ")")
        ->type_name("N")
        ->check(cli::Check(FrameRateProblem));
    app.add_option("--until", options.until, "last show second to run (the show's end, " + ShowLengthText() + ")")
        ->type_name("SECONDS")
        ->check(cli::Check(UntilProblem));
    CLI::Option* at = AddTimes(app, "--at", options.pictureTimes, "save the frames of these show times as PNG");
    CLI::Option* trace =
        AddTimes(app, "--trace", options.traceTimes, "save the frames of these show times as device call traces");
    CLI::Option* out = app.add_option("--out", options.outFolder, "folder for --at and --trace")->type_name("DIR");
    CLI::Option* video =
        app.add_option("--video", options.videoFile, "an H.264/AAC video with the music")->type_name("FILE.mp4");
    CLI::Option* timing = app.add_flag("--timing", options.timing, "report each frame's render time per part");
    CLI::Option* lossless = app.add_flag("--lossless", options.lossless,
                                         "H.264 without loss: every frame decodes to what was drawn (in 4:2:0 colour)");
    // "auto" is stored as 0. The main program takes any value from 0 up as a request to draw in
    // segments, so 0 must not be used to mean that --jobs was left out.
    CLI::Option* jobs =
        app.add_option_function<std::string>(
               "--jobs",
               [&options](const std::string& text) { options.jobs = text == "auto" ? 0 : std::stoi(text); },
               "draw the video in N segments at once, each in its own process, and join them; auto: as many as the "
               "cores allow, two cores each (or LP_NUM_THREADS each when set)")
            ->type_name("N|auto")
            ->check(cli::Check(JobsProblem));
    // Stores K and N together. K counts from 1, and the main program subtracts 1 to index its
    // plan; an N of 0 there means no --segment.
    CLI::Option* segment =
        app.add_option_function<std::string>(
               "--segment",
               [&options](const std::string& text) { ReadSegment(text, options.segment, options.segments); },
               "draw segment K of the N the show up to --until is split into, without sound, for --join")
            ->type_name("K/N")
            ->check(cli::Check(SegmentProblem));
    // 0 is a valid start, so "not given" has to be a negative number, which is how the callback
    // below and the main program test it.
    CLI::Option* from = app.add_option("--from", options.from,
                                       "draw a segment from this show second up to --until (left out), without sound, "
                                       "for --join")
                            ->type_name("SECONDS")
                            ->check(CLI::Range(0.0, ShowSeconds(ShowLengthMs)));
    CLI::Option* join = app.add_option("--join", options.joinFile,
                                       "join segment videos, in order, into one with the music")
                            ->type_name("OUT.mp4");
    // A name without dashes makes this positional: bare words on the command line land here in the
    // order given, which is the order they are joined in.
    CLI::Option* segmentFiles =
        app.add_option("SEGMENT", options.joinSegments, "segment videos for --join")->type_name("SEGMENT.mp4");
    app.add_flag("--quiet", options.quiet, "no progress line");
    // excludes works in both directions, so a pair is stated once, while needs works in one: --at
    // needs --out, but --out alone is accepted. --join and its files therefore each name the
    // other.
    at->needs(out);
    trace->needs(out);
    video->excludes(at)->excludes(trace)->excludes(timing)->excludes(join);
    timing->excludes(at)->excludes(trace)->excludes(join);
    join->excludes(at)->excludes(trace)->needs(segmentFiles);
    segmentFiles->needs(join);
    for (CLI::Option* videoOnly : {lossless, jobs, segment, from}) videoOnly->needs(video);
    // These are three ways of choosing which frames a process draws, so no two of them go
    // together.
    jobs->excludes(segment)->excludes(from);
    segment->excludes(from);
    // Compared only after the whole command line is read, since --until may come after --from.
    // --from 10 --until 10 is refused because the end is left out and no frame would remain.
    app.callback([&options] {
        if (options.from >= 0 && options.from >= options.until)
            throw CLI::ValidationError("--from", "must come before --until: " + std::to_string(options.from));
    });
}

}  // namespace capture
