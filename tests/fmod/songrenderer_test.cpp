// The renderer the device and the offline tools share: it refuses what is not a module, and
// what it renders depends only on the module, the settings and the volume.
#include "platform/fmod/songrenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "filebytes.h"
#include "shortmodule.h"

namespace music {
namespace {

std::vector<std::uint8_t> ShowModule() { return ReadFileBytes(OSTREL_MUSIC_FILE); }

std::vector<float> RenderFrames(SongRenderer& renderer, std::size_t frames) {
    std::vector<float> out(frames * 2, -2.0f);
    EXPECT_EQ(renderer.Render(out.data(), frames), frames);
    return out;
}

TEST(SongRenderer, RefusesWhatIsNotAModule) {
    std::string error;
    EXPECT_FALSE(SongRenderer::Open("no/such/file.xm", PlaybackSettings::kSampleRate, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    std::vector<std::uint8_t> module = ShowModule();
    ASSERT_GT(module.size(), 1000u);
    std::string text = "Extended Module: but nothing after the signature";
    std::vector<std::uint8_t> damagedHeader = module;
    damagedHeader[60] = 0xFF, damagedHeader[61] = 0xFF;  // song header size far past the file
    const std::vector<std::vector<std::uint8_t>> notModules = {
        {},
        std::vector<std::uint8_t>(text.begin(), text.end()),
        std::vector<std::uint8_t>(module.begin(), module.begin() + 100),  // cut inside the header
        std::vector<std::uint8_t>(4096, 0xAB),
    };
    for (std::size_t i = 0; i < notModules.size(); ++i) {
        error.clear();
        EXPECT_FALSE(SongRenderer::FromMemory(notModules[i], PlaybackSettings::kSampleRate, &error)) << "case " << i;
        EXPECT_NE(error, "") << "case " << i;
    }
}

TEST(SongRenderer, SameModuleSameSamples) {
    std::vector<std::uint8_t> module = ShowModule();
    auto first = SongRenderer::FromMemory(module);
    auto second = SongRenderer::FromMemory(module);
    ASSERT_TRUE(first && second);
    std::vector<float> a = RenderFrames(*first, 3 * PlaybackSettings::kSampleRate);
    // Block sizes differ between a device and a capture; the sound must not.
    std::vector<float> b;
    for (std::size_t block : {1000u, 4096u, 127u}) {
        while (b.size() / 2 + block <= a.size() / 2) {
            std::vector<float> part = RenderFrames(*second, block);
            b.insert(b.end(), part.begin(), part.end());
        }
    }
    std::vector<float> rest = RenderFrames(*second, a.size() / 2 - b.size() / 2);
    b.insert(b.end(), rest.begin(), rest.end());
    EXPECT_EQ(a, b);
    // Restarting plays the same opening again.
    first->Restart();
    EXPECT_EQ(RenderFrames(*first, 3 * PlaybackSettings::kSampleRate), a);
}

TEST(SongRenderer, MasterVolumeScalesLinearly) {
    std::vector<std::uint8_t> module = ShowModule();
    auto full = SongRenderer::FromMemory(module);
    auto quieter = SongRenderer::FromMemory(module);
    auto silent = SongRenderer::FromMemory(module);
    ASSERT_TRUE(full && quieter && silent);
    quieter->SetMasterVolume(250);
    silent->SetMasterVolume(0);
    const std::size_t frames = 5 * PlaybackSettings::kSampleRate;
    std::vector<float> a = RenderFrames(*full, frames), b = RenderFrames(*quieter, frames), c = RenderFrames(*silent, frames);
    float loudest = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(b[i], a[i] * (250.0f / 256.0f)) << i;
        ASSERT_EQ(c[i], 0.0f) << i;
        loudest = std::max(loudest, std::abs(a[i]));
    }
    EXPECT_GT(loudest, 0.01f);
}

// A song shorter than the show keeps sounding to the end: past its last order it goes on from
// its restart position, not from its start and not into silence.
TEST(SongRenderer, PastItsEndTheSongGoesOnFromItsRestartPosition) {
    using namespace shortmodule;
    auto renderer = SongRenderer::FromMemory(ShortModule());
    ASSERT_TRUE(renderer);
    EXPECT_NEAR(renderer->DurationSeconds(), kSongSeconds, 0.01);
    const double seconds = 5 * kSongSeconds;
    std::vector<float> song = RenderFrames(*renderer, static_cast<std::size_t>(seconds * PlaybackSettings::kSampleRate));
    const int rate = PlaybackSettings::kSampleRate;
    EXPECT_NEAR(PitchHz(song, rate, 0.2, 1.8), kLowHz, 3.0);
    EXPECT_NEAR(PitchHz(song, rate, kPatternSeconds + 0.2, kSongSeconds - 0.1), kHighHz, 3.0);
    // Each later pass is order 1 alone.
    for (double pass = kSongSeconds; pass + kPatternSeconds <= seconds; pass += kPatternSeconds)
        EXPECT_NEAR(PitchHz(song, rate, pass + 0.2, pass + kPatternSeconds - 0.1), kHighHz, 3.0) << "at " << pass << " s";
    float loudestAtTheEnd = 0.0f;
    for (std::size_t i = song.size() - 2 * rate; i < song.size(); ++i) loudestAtTheEnd = std::max(loudestAtTheEnd, std::abs(song[i]));
    EXPECT_GT(loudestAtTheEnd, 0.03f);
}

}  // namespace
}  // namespace music
