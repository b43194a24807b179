// Writes XM 1.04 as FastTracker 2 documented it: little-endian fields, a 276-byte song header,
// patterns packed cell by cell, 263-byte instrument headers with 40-byte sample headers, and
// sample data stored as differences between neighbouring 16-bit values.
#include "tools/musicgen/xmwriter.h"

#include <algorithm>
#include <string_view>

namespace musicgen {

namespace {

// Checks an in-memory song against the limits of the XM format and serialises it into one byte
// vector. WriteXm runs CheckSong and CheckInstrument before it writes a byte; patterns are checked
// one at a time, just before each is packed and appended. The write functions narrow values to 8
// or 16 bits without looking at them, so they depend on those checks having passed. A broken limit
// throws XmFormatError through Require, and the partly filled buffer is dropped with it.
constexpr int kMaxChannels = 32;
constexpr int kMaxOrders = 256;
constexpr int kMaxPatterns = 256;
constexpr int kMaxRows = 256;
constexpr int kMaxInstruments = 128;
constexpr int kMaxEnvelopePoints = 12;
constexpr std::uint8_t kHighestEffect = 35;  // 'Z'
constexpr std::uint8_t kHighestVolumeColumn = 0xFF;
// Counted from the size field itself: 4 bytes for the size, eight 16-bit fields and the 256-byte
// order table make 276.
constexpr std::uint32_t kSongHeaderSize = 276;
// Also includes its own size field, and must equal what WriteInstrument puts out before the sample
// header. A field added or dropped there would shift everything a player reads after it.
constexpr std::uint32_t kInstrumentHeaderSize = 263;
// Three 32-bit fields, six single bytes and the 22-byte name: 12 + 6 + 22 = 40.
constexpr std::uint32_t kSampleHeaderSize = 40;
// A sample's length is stored in bytes in 32 bits; FT2 itself never went past this many frames.
constexpr std::size_t kMaxSampleFrames = 0x7FFFFFFF / 2;

// The message is built by the caller even when the check passes, so its expressions must be valid
// in both cases.
void Require(bool ok, XmLimit limit, const std::string& message) {
    if (!ok) throw XmFormatError(limit, message);
}

void RequireRange(int value, int low, int high, XmLimit limit, const std::string& what) {
    Require(value >= low && value <= high, limit,
            what + " is " + std::to_string(value) + ", the format holds " + std::to_string(low) + " to " +
                std::to_string(high));
}

// Grows a byte vector in file order, low byte first whatever the machine: U16(0x0104) appends
// 0x04, then 0x01. Values wider than the field lose their upper bits silently, so ranges are
// checked beforehand.
class ByteWriter {
public:
    void U8(int v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(int v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(static_cast<int>(v & 0xFFFF));
        U16(static_cast<int>(v >> 16));
    }
    // A fixed-width text field, padded with zero bytes.
    void Text(std::string_view text, std::size_t width, char pad = '\0') {
        // Writes exactly width bytes; longer text is cut off, which the name checks prevent for
        // names taken from the song.
        for (std::size_t i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : pad));
    }
    void Append(const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    std::vector<std::uint8_t> bytes;
};

// Instrument numbers in cells start at 1, so a number equal to instrumentCount is valid, and 0
// passes even in a song without instruments. The where text names the pattern, row and channel for
// the message.
void CheckCell(const XmCell& cell, int instrumentCount, const std::string& where) {
    Require(cell.note <= kKeyOff, XmLimit::Note,
            where + ": note " + std::to_string(cell.note) + " is beyond B-7 and key off");
    Require(cell.instrument <= instrumentCount, XmLimit::Instrument,
            where + ": instrument " + std::to_string(cell.instrument) + " does not exist (the song has " +
                std::to_string(instrumentCount) + ")");
    // 0x01-0x0F have no meaning in the volume column; 0x51-0x5F neither.
    bool volumeOk = cell.volume == 0 || (cell.volume >= 0x10 && cell.volume <= 0x50) ||
                    (cell.volume >= 0x60 && cell.volume <= kHighestVolumeColumn);
    Require(volumeOk, XmLimit::VolumeColumn,
            where + ": volume column byte " + std::to_string(cell.volume) + " has no meaning");
    Require(cell.effect <= kHighestEffect, XmLimit::Effect,
            where + ": effect " + std::to_string(cell.effect) + " is beyond Z");
}

// Each cell is a flag byte (0x80 | which fields follow) and the fields present, except that a
// cell with all five fields is stored plainly; an empty cell costs one byte.
std::vector<std::uint8_t> PackPattern(const XmPattern& pattern) {
    ByteWriter out;
    for (const XmCell& cell : pattern.cells) {
        // The bits follow the order in which the fields are written below, and a reader relies on
        // that order. Note 49 with instrument 1 gives 1 | 2 = 3 and is stored as 0x83, 0x31, 0x01.
        // A parameter without an effect number keeps its own bit: 0x37 alone becomes 0x90, 0x37.
        std::uint8_t fields = (cell.note ? 1 : 0) | (cell.instrument ? 2 : 0) | (cell.volume ? 4 : 0) |
                              (cell.effect ? 8 : 0) | (cell.param ? 16 : 0);
        // A full cell begins with its note, which CheckCell has held to 97 or less. Its top bit is
        // therefore clear, and a reader can tell it from a flag byte.
        if (fields == 31) {
            out.U8(cell.note), out.U8(cell.instrument), out.U8(cell.volume), out.U8(cell.effect), out.U8(cell.param);
            continue;
        }
        out.U8(0x80 | fields);
        if (cell.note) out.U8(cell.note);
        if (cell.instrument) out.U8(cell.instrument);
        if (cell.volume) out.U8(cell.volume);
        if (cell.effect) out.U8(cell.effect);
        if (cell.param) out.U8(cell.param);
    }
    return out.bytes;
}

// The order of the checks matters: the row count and shape come first, so that the loop over the
// cells stays inside the vector, and the cells are checked before they are packed.
void WritePattern(ByteWriter& out, const XmPattern& pattern, int index, const XmSong& song) {
    std::string where = "pattern " + std::to_string(index);
    RequireRange(pattern.rows, 1, kMaxRows, XmLimit::PatternRows, where + " rows");
    Require(pattern.channels == song.channels &&
                pattern.cells.size() == static_cast<std::size_t>(pattern.rows) * pattern.channels,
            XmLimit::PatternShape, where + " does not have one cell per row and song channel");
    for (int row = 0; row < pattern.rows; ++row)
        for (int channel = 0; channel < pattern.channels; ++channel)
            CheckCell(pattern.At(row, channel), static_cast<int>(song.instruments.size()),
                      where + " row " + std::to_string(row) + " channel " + std::to_string(channel));
    std::vector<std::uint8_t> packed = PackPattern(pattern);
    // The size goes into a 16-bit field. With 256 rows, 32 channels and five bytes a cell the
    // largest pattern takes 40960 bytes; raising either limit needs another look at this.
    Require(packed.size() <= 0xFFFF, XmLimit::PackedPatternSize, where + " packs into more than 65535 bytes");
    // The header length counts itself: 4 + 1 + 2 + 2 = 9 bytes.
    out.U32(9);  // pattern header length
    out.U8(0);   // packing type
    out.U16(pattern.rows);
    out.U16(static_cast<int>(packed.size()));
    out.Append(packed);
}

// An envelope without points passes only if its sustain and loop indices are all -1, as no other
// index can lie below a count of 0.
void CheckEnvelope(const XmEnvelope& envelope, const std::string& where) {
    int count = static_cast<int>(envelope.points.size());
    RequireRange(count, 0, kMaxEnvelopePoints, XmLimit::EnvelopePoints, where + " envelope points");
    for (int i = 0; i < count; ++i) {
        const XmEnvelopePoint& p = envelope.points[i];
        RequireRange(p.tick, 0, 0xFFFF, XmLimit::EnvelopeTick, where + " envelope tick");
        // Strictly increasing: two points on the same tick are refused as well.
        Require(i == 0 || p.tick > envelope.points[i - 1].tick, XmLimit::EnvelopeTick,
                where + " envelope ticks must increase from point to point");
        RequireRange(p.value, 0, 64, XmLimit::EnvelopeValue, where + " envelope value");
    }
    for (int index : {envelope.sustainPoint, envelope.loopStart, envelope.loopEnd})
        Require(index == -1 || (index >= 0 && index < count), XmLimit::EnvelopeIndex,
                where + " envelope sustain or loop point " + std::to_string(index) + " is not one of its points");
    // Both loop ends are set or neither is. A loop that starts and ends on the same point is
    // accepted.
    Require((envelope.loopStart == -1) == (envelope.loopEnd == -1) && envelope.loopStart <= envelope.loopEnd,
            XmLimit::EnvelopeIndex, where + " envelope loop needs a start at or before its end");
}

void CheckSample(const XmSample& s, const std::string& where) {
    Require(s.name.size() <= 22, XmLimit::SampleName, where + " sample name is longer than 22 characters");
    // Keeps the byte length, two per frame, within the 32-bit field that WriteInstrument fills.
    Require(s.data.size() <= kMaxSampleFrames, XmLimit::SampleLength, where + " sample is too long");
    if (s.loop != XmLoop::None)
        Require(s.loopLength > 0 && s.loopStart < s.data.size() && s.loopLength <= s.data.size() - s.loopStart,
                XmLimit::SampleLoop, where + " sample loop does not lie inside the sample");
    RequireRange(s.volume, 0, 64, XmLimit::SampleVolume, where + " sample volume");
    RequireRange(s.finetune, -128, 127, XmLimit::Finetune, where + " finetune");
    RequireRange(s.panning, 0, 255, XmLimit::Panning, where + " panning");
    RequireRange(s.relativeNote, -96, 95, XmLimit::RelativeNote, where + " relative note");
}

void CheckInstrument(const XmInstrument& in, int index) {
    // Numbered from 1 in messages, to match the instrument numbers in the pattern cells.
    std::string where = "instrument " + std::to_string(index + 1);
    Require(in.name.size() <= 22, XmLimit::InstrumentName, where + " name is longer than 22 characters");
    CheckEnvelope(in.volumeEnvelope, where);
    RequireRange(in.vibratoType, 0, 3, XmLimit::Vibrato, where + " vibrato type");
    RequireRange(in.vibratoSweep, 0, 255, XmLimit::Vibrato, where + " vibrato sweep");
    RequireRange(in.vibratoDepth, 0, 15, XmLimit::Vibrato, where + " vibrato depth");
    RequireRange(in.vibratoRate, 0, 63, XmLimit::Vibrato, where + " vibrato rate");
    RequireRange(in.fadeout, 0, 0xFFF, XmLimit::Fadeout, where + " fadeout");
    CheckSample(in.sample, where);
}

void WriteEnvelopePoints(ByteWriter& out, const XmEnvelope& envelope) {
    // Writes all 12 slots of 4 bytes, zeros for those not in use, because the table has a fixed
    // size of 48 bytes; the point count is stored separately.
    for (int i = 0; i < kMaxEnvelopePoints; ++i) {
        bool used = i < static_cast<int>(envelope.points.size());
        out.U16(used ? envelope.points[i].tick : 0);
        out.U16(used ? envelope.points[i].value : 0);
    }
}

// Writes the instrument header, then its one sample header, then the sample data. Expects an
// instrument that has passed CheckInstrument.
void WriteInstrument(ByteWriter& out, const XmInstrument& in) {
    const XmEnvelope& env = in.volumeEnvelope;
    out.U32(kInstrumentHeaderSize);
    out.Text(in.name, 22);
    out.U8(0);  // type
    out.U16(1); // samples
    out.U32(kSampleHeaderSize);
    out.Text("", 96);  // every note plays sample 0
    WriteEnvelopePoints(out, env);
    WriteEnvelopePoints(out, XmEnvelope{});  // no panning envelope
    out.U8(static_cast<int>(env.points.size()));
    out.U8(0);
    // An index of -1 is stored as 0, which is also a real point; the flags below are what tell the
    // two apart.
    out.U8(std::max(env.sustainPoint, 0)), out.U8(std::max(env.loopStart, 0)), out.U8(std::max(env.loopEnd, 0));
    out.U8(0), out.U8(0), out.U8(0);
    // Bit 1 turns the envelope on, 2 the sustain point and 4 the loop. Points with a sustain but
    // no loop give 1 | 2 = 3.
    int envelopeFlags = (env.points.empty() ? 0 : 1) | (env.sustainPoint >= 0 ? 2 : 0) | (env.loopStart >= 0 ? 4 : 0);
    out.U8(envelopeFlags);
    out.U8(0);
    out.U8(in.vibratoType), out.U8(in.vibratoSweep), out.U8(in.vibratoDepth), out.U8(in.vibratoRate);
    out.U16(in.fadeout);
    out.Text("", 22);  // reserved

    const XmSample& s = in.sample;
    bool looped = s.loop != XmLoop::None;
    // Lengths and loop points are kept in frames in memory but in bytes in the file, so 100 frames
    // are stored as 200. Without a loop both loop fields are 0, whatever the sample holds.
    out.U32(static_cast<std::uint32_t>(s.data.size() * 2));
    out.U32(looped ? s.loopStart * 2 : 0);
    out.U32(looped ? s.loopLength * 2 : 0);
    out.U8(s.volume);
    // Negative values are stored as two's complement, so -16 becomes 240.
    out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(s.finetune)));
    // Uses the XmLoop values as the file's loop bits, so the enumerators must keep their numbers:
    // Forward gives 0x11 and PingPong 0x12.
    out.U8(static_cast<int>(s.loop) | 0x10);  // 0x10: 16-bit data
    out.U8(s.panning);
    out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(s.relativeNote)));
    out.U8(0);
    out.Text(s.name, 22);

    // Starts from 0 for each sample, so the first stored difference is the first value itself.
    std::int16_t previous = 0;
    for (std::int16_t value : s.data) {
        // The difference may not fit 16 bits and wraps, which a player undoes by adding in 16
        // bits. From 30000 to -30000 it is -60000, stored as 5536; 30000 + 5536 = 35536 reads as
        // -30000 again.
        out.U16(static_cast<std::uint16_t>(value - previous));
        previous = value;
    }
}

// The list sizes are checked before the entries that index into them, so an empty order or pattern
// list is reported as such and not as a bad entry.
void CheckSong(const XmSong& song) {
    Require(song.name.size() <= 20, XmLimit::SongName, "song name is longer than 20 characters");
    Require(song.channels >= 2 && song.channels <= kMaxChannels && song.channels % 2 == 0, XmLimit::ChannelCount,
            "channel count is " + std::to_string(song.channels) + ", the format holds an even count from 2 to 32");
    RequireRange(song.speed, 1, 31, XmLimit::Speed, "speed");
    RequireRange(song.tempo, 32, 255, XmLimit::Tempo, "tempo");
    RequireRange(static_cast<int>(song.orders.size()), 1, kMaxOrders, XmLimit::OrderCount, "order list length");
    RequireRange(static_cast<int>(song.patterns.size()), 1, kMaxPatterns, XmLimit::PatternCount, "pattern count");
    for (int order : song.orders)
        RequireRange(order, 0, static_cast<int>(song.patterns.size()) - 1, XmLimit::OrderPattern, "order list entry");
    RequireRange(song.restartPosition, 0, static_cast<int>(song.orders.size()) - 1, XmLimit::RestartPosition,
                 "restart position");
    RequireRange(static_cast<int>(song.instruments.size()), 0, kMaxInstruments, XmLimit::InstrumentCount,
                 "instrument count");
}

}  // namespace

// A negative product gives no cells instead of a huge allocation. The counts are kept as given, so
// WriteXm can still refuse them by name.
XmPattern::XmPattern(int rowCount, int channelCount)
    : rows(rowCount), channels(channelCount), cells(static_cast<std::size_t>(std::max(rowCount * channelCount, 0))) {}

// Cells lie row after row: with 8 channels, row 2 channel 3 is cell 2 * 8 + 3 = 19. An index past
// the end of the vector throws std::out_of_range.
XmCell& XmPattern::At(int row, int channel) { return cells.at(static_cast<std::size_t>(row) * channels + channel); }
const XmCell& XmPattern::At(int row, int channel) const {
    return cells.at(static_cast<std::size_t>(row) * channels + channel);
}

std::vector<std::uint8_t> WriteXm(const XmSong& song) {
    CheckSong(song);
    for (std::size_t i = 0; i < song.instruments.size(); ++i) CheckInstrument(song.instruments[i], static_cast<int>(i));

    ByteWriter out;
    out.Text("Extended Module: ", 17);
    out.Text(song.name, 20);
    out.U8(0x1A);
    out.Text("Ostrel musicgen", 20);
    out.U16(0x0104);
    // The header size is counted from this field on; the 60 bytes before it are not part of it.
    out.U32(kSongHeaderSize);
    out.U16(static_cast<int>(song.orders.size()));
    out.U16(song.restartPosition);
    out.U16(song.channels);
    out.U16(static_cast<int>(song.patterns.size()));
    out.U16(static_cast<int>(song.instruments.size()));
    out.U16(song.linearFrequencies ? 1 : 0);
    out.U16(song.speed);
    out.U16(song.tempo);
    // The table takes 256 bytes however short the order list is. The count written above tells a
    // player where the real entries end.
    for (int i = 0; i < kMaxOrders; ++i) out.U8(i < static_cast<int>(song.orders.size()) ? song.orders[i] : 0);

    // The format puts all patterns ahead of the instruments, and a player finds each block only by
    // the sizes of those before it.
    for (std::size_t i = 0; i < song.patterns.size(); ++i)
        WritePattern(out, song.patterns[i], static_cast<int>(i), song);
    for (const XmInstrument& instrument : song.instruments) WriteInstrument(out, instrument);
    return out.bytes;
}

}  // namespace musicgen
