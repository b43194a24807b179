// The FMOD calls as the program makes them: failure values instead of crashes when there is no
// device, file or module, and on a device exactly the samples the offline renderer makes.
#include "platform/fmod/fmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "filebytes.h"
#include "platform/fmod/alsamessages.h"
#include "platform/fmod/songrenderer.h"

namespace {

constexpr FMOD_BOOL kTrue = 1, kFalse = 0;

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Fmod, FailureValuesForWhatCannotBePlayed) {
    std::string corrupt = WriteTempFile("corrupt.xm", "Extended Module: nothing else here");
    EXPECT_EQ(FMUSIC_LoadSong("no/such/module.xm"), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong(corrupt.c_str()), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong(nullptr), nullptr);
    EXPECT_EQ(FMUSIC_PlaySong(nullptr), kFalse);
    EXPECT_EQ(FMUSIC_SetMasterVolume(nullptr, 250), kFalse);
    EXPECT_EQ(FMUSIC_FreeSong(nullptr), kFalse);
    EXPECT_EQ(FSOUND_SetBufferSize(24), kFalse);
    EXPECT_EQ(FSOUND_SetBufferSize(2001), kFalse);
    EXPECT_EQ(FSOUND_SetOutput(-1), kFalse);
    EXPECT_EQ(FSOUND_SetOutput(13), kFalse);
    EXPECT_EQ(FSOUND_Init(1000, 32, 2), kFalse);

    FMUSIC_MODULE* song = FMUSIC_LoadSong(OSTREL_MUSIC_FILE);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(FMUSIC_SetMasterVolume(song, 257), kFalse);
    EXPECT_EQ(FMUSIC_SetMasterVolume(song, -1), kFalse);
    EXPECT_EQ(FMUSIC_SetMasterVolume(song, 256), kTrue);
    // Not initialised: nothing to play on.
    EXPECT_EQ(FMUSIC_PlaySong(song), kFalse);
    EXPECT_EQ(FMUSIC_FreeSong(song), kTrue);
    FSOUND_Close();
}

// The program's sequence on a machine without a sound card: every call returns, the song is
// not heard, shutdown is clean, and the terminal holds one line saying so (no alsa-lib errors).
TEST(Fmod, WithoutASoundDeviceTheShowRunsSilent) {
    unsetenv("SDL_AUDIODRIVER");
    if (music::HasSoundCard()) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(FSOUND_SetHWND(nullptr), kTrue);
    EXPECT_EQ(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND), kTrue);
    EXPECT_EQ(FSOUND_SetBufferSize(200), kTrue);
    testing::internal::CaptureStderr();
    const FMOD_BOOL initialised = FSOUND_Init(44100, 32, FSOUND_INIT_GLOBALFOCUS);
    const std::string told = testing::internal::GetCapturedStderr();
    if (initialised == kTrue) {
        FSOUND_Close();
        GTEST_SKIP() << "this machine plays sound without a card (a sound server)";
    }
    EXPECT_EQ(told.rfind("no audio device: the show runs silent", 0), 0u) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    FMUSIC_MODULE* song = FMUSIC_LoadSong(OSTREL_MUSIC_FILE);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(FMUSIC_SetMasterVolume(song, 250), kTrue);
    EXPECT_EQ(FMUSIC_PlaySong(song), kFalse);
    EXPECT_EQ(FMUSIC_FreeSong(song), kTrue);
    FSOUND_Close();
}

TEST(Fmod, NoSoundOutputInitialisesWithoutADevice) {
    EXPECT_EQ(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND), kTrue);
    ASSERT_EQ(FSOUND_Init(44100, 32, 0), kTrue);
    EXPECT_EQ(FSOUND_Init(44100, 32, 0), kFalse);
    EXPECT_EQ(FSOUND_SetBufferSize(100), kFalse);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(OSTREL_MUSIC_FILE);
    EXPECT_EQ(FMUSIC_PlaySong(song), kTrue);
    EXPECT_EQ(FMUSIC_FreeSong(song), kTrue);
    FSOUND_Close();
}

std::size_t FirstSound(const std::vector<float>& samples) {
    std::size_t i = 0;
    while (i < samples.size() && samples[i] == 0.0f) ++i;
    return i & ~std::size_t{1};
}

// SDL's disk driver writes what the mixing callback produced to a file, at the pace of a
// device: the song played through the callback must be the offline render, sample for sample.
TEST(Fmod, TheDevicePlaysExactlyTheOfflineRender) {
    std::string folder = testing::TempDir() + "ostrel-device-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string capture = folder + "/device-output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // milliseconds between blocks: faster than real time
    ASSERT_EQ(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND), kTrue);
    ASSERT_EQ(FSOUND_SetBufferSize(200), kTrue);
    ASSERT_EQ(FSOUND_Init(44100, 32, 2), kTrue);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(OSTREL_MUSIC_FILE);
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(FMUSIC_SetMasterVolume(song, 250), kTrue);
    ASSERT_EQ(FMUSIC_PlaySong(song), kTrue);
    // Until three seconds of sound have been written, however busy the machine and however
    // short the device's blocks.
    const std::uintmax_t enough = 3 * 44100 * 2 * sizeof(float);
    for (int wait = 0; wait < 300 && !(std::filesystem::exists(capture) && std::filesystem::file_size(capture) > enough);
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(FMUSIC_FreeSong(song), kTrue);
    FSOUND_Close();
    unsetenv("SDL_AUDIODRIVER");

    std::vector<std::uint8_t> raw = ReadFileBytes(capture);
    std::vector<float> played(raw.size() / sizeof(float));
    std::memcpy(played.data(), raw.data(), played.size() * sizeof(float));

    auto renderer = music::SongRenderer::Open(OSTREL_MUSIC_FILE);
    ASSERT_TRUE(renderer);
    renderer->SetMasterVolume(250);
    std::vector<float> offline(2 * 4 * 44100);
    renderer->Render(offline.data(), offline.size() / 2);

    // Once the song is freed the device goes on writing silence until it is closed: how much
    // depends on the machine's speed, so the comparison ends where the song stopped.
    while (!played.empty() && played.back() == 0.0f) played.pop_back();
    played.resize(played.size() & ~std::size_t{1});
    std::size_t playedStart = FirstSound(played), offlineStart = FirstSound(offline);
    std::size_t compared = std::min(played.size() - playedStart, offline.size() - offlineStart);
    ASSERT_GT(compared, 2u * 44100) << "less than a second was played";
    for (std::size_t i = 0; i < compared; ++i)
        ASSERT_EQ(played[playedStart + i], offline[offlineStart + i]) << "sample " << i;
    std::filesystem::remove_all(folder);
}

}  // namespace
