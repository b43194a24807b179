// The music's part of start-up, which runs between the timeline clock (the picture) and the
// show clock: how long the program's music calls take, and when the first samples of the song
// reach the device, measured from each clock by the mixing callback's own timestamps.
//
// The machine needs no sound card: SDL's disk driver writes to /dev/null and sleeps for each
// block's length after writing it, so its callbacks come at a device's pace, and a block counts
// as played when it is handed over. A hardware device plays out what it already holds first;
// SDL keeps about one more block queued there, so on hardware add device_period_ms.
//
// Run from anywhere: fmod_musicstart_bench [--benchmark_filter=...]
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "platform/fmod/fmod.h"
#include "platform/fmod/soundtiming.h"
#include "platform/win32/windowsystem.h"
#include "show/contentnames.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The program's working directory and a device-paced silent output, with SDL's audio made
// ready as the platform makes it ready before start-up.
bool PrepareOnce() {
    static const bool ready = [] {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        PrepareSdlAudio();
        return chdir(OSTREL_BUILD_DIR) == 0;
    }();
    return ready;
}

// Starting SDL's audio subsystem with the system's own driver choice: what the platform now does
// before the show, and what the music's set-up included before that. Runs first, while no one
// holds the subsystem.
void BM_AudioSubsystemStart(benchmark::State& state) {
    const std::string driver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    unsetenv("SDL_AUDIODRIVER");
    for (auto _ : state) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return state.SkipWithError(SDL_GetError());
        state.PauseTiming();
        state.SetLabel(SDL_GetCurrentAudioDriver());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.ResumeTiming();
    }
    if (!driver.empty()) setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
}
// Once: later starts in the same process find the driver libraries loaded already.
BENCHMARK(BM_AudioSubsystemStart)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program's music calls, as start-up makes them.
void BM_MusicSetUp(benchmark::State& state) {
    if (!PrepareOnce()) return state.SkipWithError("no build directory");
    for (auto _ : state) {
        StartMusic();
        state.PauseTiming();
        StopMusic();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MusicSetUp)->Unit(benchmark::kMillisecond);

// The module alone: file read and parse (FMUSIC_LoadSong), and then libopenmpt's parse with and
// without working out the song's length while loading.
void BM_LoadModule(benchmark::State& state) {
    if (!PrepareOnce()) return state.SkipWithError("no build directory");
    for (auto _ : state) {
        FMUSIC_MODULE* song = FMUSIC_LoadSong(content::DataPath(content::MusicFile).c_str());
        state.PauseTiming();
        FMUSIC_FreeSong(song);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadModule)->Unit(benchmark::kMillisecond);

void BM_ParseModule(benchmark::State& state) {
    if (!PrepareOnce()) return state.SkipWithError("no build directory");
    std::ifstream file(content::DataPath(content::MusicFile), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::map<std::string, std::string> controls = {{"load.skip_subsongs_init", state.range(0) ? "1" : "0"}};
    for (auto _ : state) {
        std::ostringstream log;
        openmpt::module module(bytes.data(), bytes.size(), log, controls);
        benchmark::DoNotOptimize(&module);
    }
    state.SetLabel(state.range(0) ? "length worked out later" : "length worked out while loading");
}
BENCHMARK(BM_ParseModule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Timeline start, the music calls, show clock start, then the first samples of the song at the
// device. Iteration time is the whole offset of the music behind the picture.
void BM_PictureToMusicOffset(benchmark::State& state) {
    if (!PrepareOnce()) return state.SkipWithError("no build directory");
    std::vector<double> setUp, afterShowClock, total;
    int periodFrames = 0;
    for (auto _ : state) {
        const Clock::time_point timelineStart = Clock::now();
        StartMusic();
        const Clock::time_point showClockStart = Clock::now();
        std::optional<Clock::time_point> first;
        while (!(first = music::FirstSongSamplesHandedToDevice()) && Clock::now() - showClockStart < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (!first) {
            StopMusic();
            return state.SkipWithError("the song never reached the device");
        }
        setUp.push_back(Ms(showClockStart - timelineStart));
        afterShowClock.push_back(Ms(*first - showClockStart));
        total.push_back(Ms(*first - timelineStart));
        state.SetIterationTime(total.back() / 1000.0);
        periodFrames = music::DevicePeriodFrames();
        StopMusic();
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / v.size();
    };
    const auto largest = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    // On a shared machine a few runs wait for a core; the median shows the usual case.
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    for (const auto& [name, values] : {std::pair{"setup", &setUp}, {"show_clock_to_sound", &afterShowClock}, {"total", &total}}) {
        state.counters[std::string(name) + "_ms"] = mean(*values);
        state.counters[std::string(name) + "_median_ms"] = median(*values);
        state.counters[std::string(name) + "_max_ms"] = largest(*values);
    }
    state.counters["device_period_ms"] = 1000.0 * periodFrames / 44100.0;
}
BENCHMARK(BM_PictureToMusicOffset)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
