// The XM writer: what it writes, libopenmpt reads back as written; what the format cannot hold,
// it refuses with the limit that was broken.
#include "tools/musicgen/xmwriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

namespace musicgen {
namespace {

// Two channels, two patterns, one looped instrument with an envelope and vibrato.
XmSong SmallSong() {
    // This song stays within every limit the writer checks, because the refusal test breaks one
    // thing at a time and expects exactly that limit to be named. Several of its cases count on
    // the sizes chosen here.
    XmSong song;
    song.name = "small";
    song.channels = 2;
    song.speed = 5;
    song.tempo = 140;
    song.patterns = {XmPattern(16, 2), XmPattern(8, 2)};
    song.patterns[0].At(0, 0) = {49, 1, 0x50, 0x8, 0x40};  // C-4, full volume, panned left
    // The volume column holds 0x10 plus the volume, so 0x30 is volume 0x20, which is what the
    // read-back test expects from this cell.
    song.patterns[0].At(4, 1) = {61, 1, 0x30, 0, 0};
    song.patterns[1].At(2, 0) = {kKeyOff, 0, 0, 0, 0};
    song.orders = {0, 1, 0};
    XmInstrument tone;
    tone.name = "tone";
    tone.sample.name = "saw";
    // A ramp from -32000 to 31000 in steps of 1000, which stays inside 16 bits; 64 values make 128
    // bytes in the file.
    for (int i = 0; i < 64; ++i) tone.sample.data.push_back(static_cast<std::int16_t>(i * 1000 - 32000));
    tone.sample.loop = XmLoop::Forward;
    // 16 + 48 = 64 ends the loop exactly at the end of the sample, so one frame more is already
    // too long.
    tone.sample.loopStart = 16;
    tone.sample.loopLength = 48;
    // Each point is a tick and a value, with ticks that must rise. The sustain index 2 names the
    // last point, so 3 would name none.
    tone.volumeEnvelope.points = {{0, 0}, {4, 64}, {20, 32}};
    tone.volumeEnvelope.sustainPoint = 2;
    tone.vibratoDepth = 4, tone.vibratoRate = 8;
    tone.fadeout = 512;
    song.instruments = {tone};
    return song;
}

TEST(XmWriter, LibopenmptReadsBackWhatWasWritten) {
    std::vector<std::uint8_t> bytes = WriteXm(SmallSong());
    std::ostringstream log;
    openmpt::module module(bytes.data(), bytes.size(), log);
    // A module can load and still leave complaints behind, so a successful construction alone
    // would not show that the file is well formed.
    EXPECT_EQ(module.get_metadata("warnings"), "");
    EXPECT_EQ(module.get_metadata("title"), "small");
    EXPECT_EQ(module.get_num_channels(), 2);
    EXPECT_EQ(module.get_num_orders(), 3);
    EXPECT_EQ(module.get_num_patterns(), 2);
    EXPECT_EQ(module.get_pattern_num_rows(1), 8);
    EXPECT_EQ(module.get_order_pattern(2), 0);
    EXPECT_EQ(module.get_instrument_names().at(0), "tone");
    EXPECT_EQ(module.get_sample_names().at(0), "saw");
    EXPECT_EQ(module.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_note), 49 + 12);  // C-4 is 61 there
    EXPECT_EQ(module.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_instrument), 1);
    EXPECT_EQ(module.get_pattern_row_channel_command(0, 4, 1, openmpt::module::command_volume), 0x20);
    EXPECT_EQ(module.get_pattern_row_channel_command(1, 2, 0, openmpt::module::command_note), 255);  // key off
    // (16 + 8 + 16) rows x 5 ticks x 2.5 / 140 BPM.
    EXPECT_NEAR(module.get_duration_seconds(), 40 * 5 * 2.5 / 140, 1e-3);
}

TEST(XmWriter, SamplesAreDeltaCodedAfterTheHeaders) {
    XmSong song = SmallSong();
    std::vector<std::uint8_t> bytes = WriteXm(song);
    // The last 128 bytes are the 64 sample values as differences from their predecessor.
    std::size_t at = bytes.size() - 128;
    // The sum starts from 0, so the first stored difference is the first sample value itself,
    // -32000, and the following ones are 1000 each.
    std::int16_t value = 0;
    for (std::int16_t expected : song.instruments[0].sample.data) {
        // Bytes are stored low first. The first pair, 0x00 and 0x83, joins to 33536, which the
        // inner cast turns into -32000; the outer cast keeps the running sum in 16 bits.
        value = static_cast<std::int16_t>(value + static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
        EXPECT_EQ(value, expected);
        at += 2;
    }
}

TEST(XmWriter, RefusesWhatTheFormatCannotHold) {
    // One way to spoil a valid song, with the limit that the writer must name when it refuses the
    // result.
    struct Case {
        const char* what;
        std::function<void(XmSong&)> change;
        XmLimit limit;
    };
    // The order of the writer's checks matters to some rows: 33 channels also disagree with the
    // two-channel patterns, yet the channel count must be what is reported. Other rows depend on
    // the small song's sizes: order entry 2 is missing because only patterns 0 and 1 exist, and
    // restart 3 is too far because there are three orders.
    const Case cases[] = {
        // Song header.
        {"name over 20 characters", [](XmSong& s) { s.name = std::string(21, 'x'); }, XmLimit::SongName},
        {"33 channels", [](XmSong& s) { s.channels = 33; }, XmLimit::ChannelCount},
        {"odd channel count", [](XmSong& s) { s.channels = 3; }, XmLimit::ChannelCount},
        {"speed 0", [](XmSong& s) { s.speed = 0; }, XmLimit::Speed},
        {"tempo 31", [](XmSong& s) { s.tempo = 31; }, XmLimit::Tempo},
        {"tempo 256", [](XmSong& s) { s.tempo = 256; }, XmLimit::Tempo},
        {"empty order list", [](XmSong& s) { s.orders.clear(); }, XmLimit::OrderCount},
        {"257 orders", [](XmSong& s) { s.orders.assign(257, 0); }, XmLimit::OrderCount},
        {"order names a missing pattern", [](XmSong& s) { s.orders[1] = 2; }, XmLimit::OrderPattern},
        {"restart past the order list", [](XmSong& s) { s.restartPosition = 3; }, XmLimit::RestartPosition},
        {"257 patterns", [](XmSong& s) { s.patterns.assign(257, XmPattern(1, 2)); }, XmLimit::PatternCount},
        {"129 instruments", [](XmSong& s) { s.instruments.resize(129); }, XmLimit::InstrumentCount},
        // Patterns.
        {"257 rows", [](XmSong& s) { s.patterns[1] = XmPattern(257, 2); }, XmLimit::PatternRows},
        {"no rows", [](XmSong& s) { s.patterns[1] = XmPattern(0, 2); }, XmLimit::PatternRows},
        {"pattern for other channels", [](XmSong& s) { s.patterns[1] = XmPattern(8, 4); }, XmLimit::PatternShape},
        {"note 98", [](XmSong& s) { s.patterns[0].At(1, 0).note = 98; }, XmLimit::Note},
        {"instrument 2 of 1", [](XmSong& s) { s.patterns[0].At(1, 0).instrument = 2; }, XmLimit::Instrument},
        {"volume 65", [](XmSong& s) { s.patterns[0].At(1, 0).volume = 0x51; }, XmLimit::VolumeColumn},
        {"volume column 0x05", [](XmSong& s) { s.patterns[0].At(1, 0).volume = 0x05; }, XmLimit::VolumeColumn},
        {"effect beyond Z", [](XmSong& s) { s.patterns[0].At(1, 1).effect = 36; }, XmLimit::Effect},
        // Instruments and samples.
        {"instrument name over 22", [](XmSong& s) { s.instruments[0].name = std::string(23, 'x'); }, XmLimit::InstrumentName},
        {"13 envelope points", [](XmSong& s) {
             // The ticks 0 to 12 rise and the value 10 is in range, so the number of points is the
             // only thing wrong.
             s.instruments[0].volumeEnvelope.points.clear();
             for (int i = 0; i < 13; ++i) s.instruments[0].volumeEnvelope.points.push_back({i, 10});
         }, XmLimit::EnvelopePoints},
        {"envelope ticks going back", [](XmSong& s) { s.instruments[0].volumeEnvelope.points[2].tick = 4; }, XmLimit::EnvelopeTick},
        {"envelope value 65", [](XmSong& s) { s.instruments[0].volumeEnvelope.points[1].value = 65; }, XmLimit::EnvelopeValue},
        {"sustain on a missing point", [](XmSong& s) { s.instruments[0].volumeEnvelope.sustainPoint = 3; }, XmLimit::EnvelopeIndex},
        {"envelope loop without end", [](XmSong& s) { s.instruments[0].volumeEnvelope.loopStart = 0; }, XmLimit::EnvelopeIndex},
        {"vibrato depth 16", [](XmSong& s) { s.instruments[0].vibratoDepth = 16; }, XmLimit::Vibrato},
        {"fadeout 4096", [](XmSong& s) { s.instruments[0].fadeout = 4096; }, XmLimit::Fadeout},
        {"sample name over 22", [](XmSong& s) { s.instruments[0].sample.name = std::string(23, 'x'); }, XmLimit::SampleName},
        {"loop past the end", [](XmSong& s) { s.instruments[0].sample.loopLength = 49; }, XmLimit::SampleLoop},
        {"empty loop", [](XmSong& s) { s.instruments[0].sample.loopLength = 0; }, XmLimit::SampleLoop},
        {"sample volume 65", [](XmSong& s) { s.instruments[0].sample.volume = 65; }, XmLimit::SampleVolume},
        {"finetune 128", [](XmSong& s) { s.instruments[0].sample.finetune = 128; }, XmLimit::Finetune},
        {"panning 256", [](XmSong& s) { s.instruments[0].sample.panning = 256; }, XmLimit::Panning},
        {"relative note 96", [](XmSong& s) { s.instruments[0].sample.relativeNote = 96; }, XmLimit::RelativeNote},
    };
    // Each case starts from a fresh song, so no change carries over into the next one.
    for (const Case& c : cases) {
        XmSong song = SmallSong();
        c.change(song);
        try {
            WriteXm(song);
            // Reached only when the writer accepted the song. It records a failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": written";
        } catch (const XmFormatError& error) {
            // The limit is compared and the message only printed, so the wording of errors can
            // change without breaking this test.
            EXPECT_EQ(error.limit, c.limit) << c.what << ": " << error.what();
        }
    }
}

TEST(XmWriter, TakesTheFormatsLargestValues) {
    // The counterpart of the refusals: values at the upper edge must be written without an
    // exception, since one thrown by WriteXm would fail this test.
    XmSong song = SmallSong();
    song.channels = 32;
    song.speed = 31, song.tempo = 255;
    // The pattern has to be replaced along with the channel count, as a pattern made for two
    // channels would be refused. It becomes the only one, so the orders below all name pattern 0.
    song.patterns = {XmPattern(256, 32)};
    song.orders.assign(256, 0);
    // The last valid index into 256 orders.
    song.restartPosition = 255;
    // Fills the last cell of the pattern. Effects count 0 to 9 and then A to Z, so 35 is Z, and
    // 0x50 is volume 64.
    song.patterns[0].At(255, 31) = {96, 1, 0x50, 35, 0xFF};
    // The copies are made before the first instrument's envelope is changed, so the other 127 keep
    // their three points.
    song.instruments.resize(128, song.instruments[0]);
    song.instruments[0].volumeEnvelope.points.clear();
    // Twelve points is the most allowed. The last tick is 11 x 5000 = 55000, which fits an
    // unsigned 16-bit number but not a signed one.
    for (int i = 0; i < 12; ++i) song.instruments[0].volumeEnvelope.points.push_back({i * 5000, 64});
    std::vector<std::uint8_t> bytes = WriteXm(song);
    std::ostringstream log;
    openmpt::module module(bytes.data(), bytes.size(), log);
    EXPECT_EQ(module.get_num_channels(), 32);
    EXPECT_EQ(module.get_num_orders(), 256);
    EXPECT_EQ(module.get_num_instruments(), 128);
}

}  // namespace
}  // namespace musicgen
