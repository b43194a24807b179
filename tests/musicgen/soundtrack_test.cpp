// The show's soundtrack as a listener and two players meet it: it loads cleanly, lasts the
// show, keeps its bars on the show's three-second grid, is never silent and never clips, and
// comes out byte for byte the same from every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "filebytes.h"
#include "tools/musicgen/composition.h"
#include "tools/musicgen/instruments.h"
#include "tools/musicgen/musicstats.h"

namespace musicgen {
namespace {

class Soundtrack : public testing::Test {
protected:
    static void SetUpTestSuite() { bytes = new std::vector<std::uint8_t>(WriteXm(ComposeShowSong())); }
    static void TearDownTestSuite() { delete bytes; }
    static std::vector<std::uint8_t>* bytes;
};
std::vector<std::uint8_t>* Soundtrack::bytes = nullptr;

TEST_F(Soundtrack, SameBytesFromEveryRunAndInTheBuildsDataFolder) {
    // Compared whole, reported by size: printing half a megabyte helps nobody.
    std::vector<std::uint8_t> again = WriteXm(ComposeShowSong()), built = ReadFileBytes(OSTREL_MUSIC_FILE);
    EXPECT_TRUE(again == *bytes) << "a second run wrote " << again.size() << " bytes, the first " << bytes->size();
    EXPECT_TRUE(built == *bytes) << OSTREL_MUSIC_FILE << " (" << built.size() << " bytes) differs from what the generator makes";
}

TEST_F(Soundtrack, LoadsWithoutWarningsAndOutlastsTheShow) {
    std::string error;
    auto renderer = music::SongRenderer::FromMemory(*bytes, music::PlaybackSettings::kSampleRate, &error);
    ASSERT_TRUE(renderer) << error;
    EXPECT_EQ(renderer->LoadWarnings(), "");
    EXPECT_GE(renderer->DurationSeconds(), 112.0);
    EXPECT_LE(renderer->DurationSeconds(), 116.0);
}

// xmp's exit code is 0 whatever happened; what it loaded is in its report.
std::string XmpReport(const std::string& path) {
    std::string command = "xmp --load-only '" + path + "' 2>&1";
    std::string report;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) report += buffer;
        pclose(pipe);
    }
    return report;
}

TEST_F(Soundtrack, XmpLoadsIt) {
    std::string path = testing::TempDir() + "soundtrack.xm";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::string report = XmpReport(path);
    ASSERT_NE(report.find("Extended Module Player"), std::string::npos) << "xmp is missing; scripts/setup.sh installs it";
    EXPECT_NE(report.find("XM 1.04"), std::string::npos) << report;
    EXPECT_NE(report.find("Channels     : 12"), std::string::npos) << report;
    int minutes = 0, seconds = 0;
    std::size_t at = report.find("Duration     : ");
    ASSERT_NE(at, std::string::npos) << report;
    ASSERT_EQ(std::sscanf(report.c_str() + at, "Duration     : %dmin%ds", &minutes, &seconds), 2) << report;
    EXPECT_GE(minutes * 60 + seconds, 112);
    // A cut-off copy is reported as an error, so the checks above mean something.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes->data()), 400);
    EXPECT_NE(XmpReport(path).find("Error loading module"), std::string::npos);
}

// Fireworks burst every three seconds from 5 s and the starfield arrives at 44 s: bars must
// begin exactly on that grid.
TEST_F(Soundtrack, BarsStartEveryThreeSecondsFromTwo) {
    std::ostringstream log;
    openmpt::module module(bytes->data(), bytes->size(), log);
    for (int order : {1, 2, 5, 15, 35, 36}) {
        double seconds = module.set_position_order_row(order, 0);
        EXPECT_NEAR(seconds, 2.0 + 3.0 * (order - 1), 0.002) << "order " << order;
    }
}

// Each instrument's harmonics stop below the Nyquist frequency at its highest pitch; a melody
// that climbs past it would alias.
TEST_F(Soundtrack, NoNoteAboveWhatItsInstrumentWasMadeFor) {
    XmSong song = ComposeShowSong();
    std::vector<int> instrumentOf(song.channels, 0);
    for (int order : song.orders) {
        const XmPattern& pattern = song.patterns[order];
        for (int row = 0; row < pattern.rows; ++row) {
            for (int channel = 0; channel < song.channels; ++channel) {
                const XmCell& cell = pattern.At(row, channel);
                if (cell.instrument) instrumentOf[channel] = cell.instrument;
                if (cell.note == kNoNote || cell.note == kKeyOff) continue;
                double hz = 440.0 * std::pow(2.0, (cell.note + 11 - 69) / 12.0);  // XM's C-4 is MIDI 60
                EXPECT_LE(hz, HighestPitchHz(static_cast<Instrument>(instrumentOf[channel])) * 1.001)
                    << "order " << order << " row " << row << " channel " << channel;
            }
        }
    }
}

TEST_F(Soundtrack, NeverSilentNeverClippedLouderAfterTheOpening) {
    auto renderer = music::SongRenderer::FromMemory(*bytes);
    ASSERT_TRUE(renderer);
    renderer->SetMasterVolume(250);  // as the show plays it
    SongFigures figures = Measure(RenderWhole(*renderer));
    EXPECT_EQ(figures.clippedSamples, 0u);
    EXPECT_LT(figures.peakDbfs, -1.0);
    ASSERT_GE(figures.windowRmsDbfs.size(), 12u);
    for (std::size_t w = 0; w < figures.windowRmsDbfs.size(); ++w)
        EXPECT_GT(figures.windowRmsDbfs[w], -40.0) << "window " << w << " is close to silent";
    // Quiet under the loading picture, full when the starfield flies.
    EXPECT_GT(figures.windowRmsDbfs[5] - figures.windowRmsDbfs[0], 6.0);
}

}  // namespace
}  // namespace musicgen
