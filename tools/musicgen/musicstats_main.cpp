// ostrel-musicstats MODULE [--wav OUT.wav]: renders a module as the show plays it (master volume
// 250 of 256) and prints its length, how fast it rendered, its peak and its loudness per
// 10-second window.
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/cli/commandline.h"
#include "tools/musicgen/musicstats.h"

// Opens a module, renders it in memory, measures the result and prints the figures, with the sound
// file written last if one was asked for. The master volume has to be set before rendering, since
// the peak and loudness are taken from the rendered samples. Errors go to stderr and give exit
// status 1, while the figures go to stdout.
int main(int argc, char** argv) {
    std::string module, wavPath;
    CLI::App app(
        "Renders a module as the show plays it (master volume 250 of 256) and prints its length, how\n"
        "fast it rendered, its peak and its loudness per 10-second window.",
        "ostrel-musicstats");
    app.add_option("MODULE", module, "the module file")->required();
    app.add_option("--wav", wavPath, "also write the rendered sound")->type_name("OUT.wav");
    // A value here means the run ends now with that exit code; an empty result means the arguments
    // are ready to use.
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    std::string error;
    auto renderer = music::SongRenderer::Open(module, music::PlaybackSettings::kSampleRate, &error);
    if (!renderer) {
        std::fprintf(stderr, "ostrel-musicstats: %s\n", error.c_str());
        return 1;
    }
    // The show's master volume.
    renderer->SetMasterVolume(250);
    if (!renderer->LoadWarnings().empty()) std::printf("load warnings:\n%s\n", renderer->LoadWarnings().c_str());
    // The clock runs around the render alone, so opening the module and measuring do not count
    // towards the speed.
    auto started = std::chrono::steady_clock::now();
    musicgen::RenderedSong song = musicgen::RenderAsTheShowPlaysIt(*renderer);
    double renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    musicgen::SongFigures figures = musicgen::Measure(song);
    std::printf("song length %.3f s, rendered %.3f s in %.3f s (%.0fx real time)\n", renderer->DurationSeconds(),
                figures.seconds, renderSeconds, figures.seconds / renderSeconds);
    std::printf("peak %.2f dBFS, clipped samples %zu\n", figures.peakDbfs, figures.clippedSamples);
    // The end of each row is capped at the rendered length: 112 s in 10-second windows gives 12
    // rows, the last one 110-112.
    for (std::size_t w = 0; w < figures.windowRmsDbfs.size(); ++w)
        std::printf("%5.0f-%-5.0f s  RMS %6.2f dBFS\n", w * figures.windowSeconds,
                    std::min((w + 1) * figures.windowSeconds, figures.seconds), figures.windowRmsDbfs[w]);
    // Comes after the printing, so the figures are still shown when the sound file cannot be
    // written.
    if (!wavPath.empty() && !musicgen::WriteWav(wavPath, song)) {
        std::fprintf(stderr, "ostrel-musicstats: cannot write %s\n", wavPath.c_str());
        return 1;
    }
    return 0;
}
