// Extended Module (XM 1.04) files from an in-memory song: header, order list, packed patterns,
// instruments with envelopes and 16-bit delta-coded samples. The writer checks every limit of the
// format and refuses a song it cannot hold, rather than writing a file that players misread.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace musicgen {

// Note values of a pattern cell: 1 is C-0, 49 is C-4, 96 is B-7.
constexpr std::uint8_t kNoNote = 0;
constexpr std::uint8_t kKeyOff = 97;

struct XmCell {
    std::uint8_t note = kNoNote;
    std::uint8_t instrument = 0;  // 1-based; 0 keeps the channel's instrument
    std::uint8_t volume = 0;      // volume column byte as stored: 0x10-0x50 set volume 0-64, 0 none
    std::uint8_t effect = 0;      // 0-35 (0-9, A-Z)
    std::uint8_t param = 0;

    bool operator==(const XmCell&) const = default;
};

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;  // rows x channels, row-major

    XmPattern(int rowCount, int channelCount);
    XmCell& At(int row, int channel);
    const XmCell& At(int row, int channel) const;
    bool operator==(const XmPattern&) const = default;
};

struct XmEnvelopePoint {
    int tick = 0;   // 0-65535, increasing
    int value = 0;  // 0-64
};

struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;  // at most 12; none means off
    int sustainPoint = -1;                // index into points or -1
    int loopStart = -1;                   // loop from this point to loopEnd, or -1
    int loopEnd = -1;
};

enum class XmLoop { None = 0, Forward = 1, PingPong = 2 };

struct XmSample {
    std::string name;
    std::vector<std::int16_t> data;
    XmLoop loop = XmLoop::None;
    std::uint32_t loopStart = 0;   // in sample frames
    std::uint32_t loopLength = 0;  // in sample frames
    int volume = 64;               // 0-64
    int finetune = 0;              // -128..127, 1/128 semitone
    int panning = 128;             // 0-255
    int relativeNote = 0;          // -96..95 semitones
};

struct XmInstrument {
    std::string name;
    XmSample sample;  // one sample, mapped to every note
    XmEnvelope volumeEnvelope;
    int vibratoType = 0;   // 0 sine, 1 square, 2 ramp down, 3 ramp up
    int vibratoSweep = 0;  // 0-255
    int vibratoDepth = 0;  // 0-15
    int vibratoRate = 0;   // 0-63
    int fadeout = 0;       // 0-4095
};

struct XmSong {
    std::string name;
    int channels = 8;
    int speed = 6;   // ticks per row, 1-31
    int tempo = 125; // BPM, 32-255
    bool linearFrequencies = true;
    int restartPosition = 0;
    std::vector<int> orders;  // pattern indices, 1-256 entries
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Which limit a song broke; tests and callers test the id, people read the message.
enum class XmLimit {
    SongName, ChannelCount, Speed, Tempo, OrderCount, OrderPattern, RestartPosition,
    PatternCount, PatternRows, PatternShape, Note, Instrument, VolumeColumn, Effect,
    PackedPatternSize, InstrumentCount, InstrumentName, EnvelopePoints, EnvelopeTick,
    EnvelopeValue, EnvelopeIndex, Vibrato, Fadeout, SampleName, SampleLength, SampleLoop,
    SampleVolume, Finetune, Panning, RelativeNote,
};

class XmFormatError : public std::runtime_error {
public:
    XmFormatError(XmLimit limit, const std::string& message) : std::runtime_error(message), limit(limit) {}
    XmLimit limit;
};

// The file's bytes; throws XmFormatError when the song exceeds what the format holds.
std::vector<std::uint8_t> WriteXm(const XmSong& song);

}  // namespace musicgen
