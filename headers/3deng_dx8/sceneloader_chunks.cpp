// Reading and writing primitives of the 3DS loader. A whole file is read into memory when it is
// opened; the primitives then walk it front to back with forward skips only.
#include "headers/3deng_dx8/sceneloader_chunks.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>


namespace {

constexpr float PercentScale = 0.01f;  // bits 0x3C23D70A

// x * 100 truncated toward zero; values no int can hold (and NaN) saturate instead of being
// undefined.
int PercentToInt(float x) {
    const float scaled = x * 100.0f;
    // NaN is the one value that differs from itself.
    if (!(scaled == scaled)) return 0;
    // As a float this limit rounds up to 2147483648, so every value that passes fits an int. An x
    // of 0.257 gives 25, and -0.257 gives -25.
    if (scaled >= 2147483647.0f) return 2147483647;
    if (scaled <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(scaled);
}

}  // namespace

// The state is created on the first call and outlives each file, so a caller starting a new file
// must reset endOfFile and positionCounter itself, as ReadNormalsCache does.
LoaderState& Loader() {
    static LoaderState state;
    return state;
}

bool ChunkFile::Open(const std::string& fileName) {
    // Closing first means a failed open leaves no bytes or chunk bounds of the previous file
    // behind.
    Close();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void ChunkFile::Close() {
    bytes.clear();
    // clear() alone keeps the capacity; this asks for the memory of the old file to be released.
    bytes.shrink_to_fit();
    offset = 0;
    ends.clear();
}

// Taking the smaller end keeps each entry within its parent, so Limit needs only the last one: a
// chunk claiming to end at 140 inside one ending at 100 gets 100. The end must not lie before the
// offset, or the unsigned subtraction in Remaining would wrap.
void ChunkFile::Enter(const ChunkHeader& header) { ends.push_back(std::min(header.End(), Limit())); }

// Loops because nested chunks can end at the same offset.
void ChunkFile::LeaveFinished() {
    while (!ends.empty() && ends.back() <= offset) ends.pop_back();
}

bool ChunkFile::Read(void* out, std::size_t n) {
    const std::size_t available = std::min(n, Remaining());
    if (available) std::memcpy(out, bytes.data() + offset, available);
    // The zero fill gives a cut-short read a defined value: a 4-byte number with 3 bytes left gets
    // 0 as its top byte.
    std::memset(static_cast<std::uint8_t*>(out) + available, 0, n - available);
    offset += available;
    return available == n;
}

bool ChunkFile::Skip(std::size_t n) {
    const std::size_t available = std::min(n, Remaining());
    offset += available;
    return available == n;
}

namespace {

// Every read counts the bytes it asked for, also when it gets fewer.
void ReadRaw(ChunkFile& file, void* out, std::size_t n) {
    LoaderState& state = Loader();
    state.positionCounter += static_cast<std::uint32_t>(n);
    // The flag is set but not cleared here, so a caller can read several values and check once
    // afterwards.
    if (!file.Read(out, n)) state.endOfFile = true;
}

// Assembles the lowest byte first, whatever the machine's byte order: 34 12 becomes 0x1234. T can
// be at most 4 bytes wide, the size of `value`.
template <typename T>
T ReadLittle(ChunkFile& file) {
    std::uint8_t raw[sizeof(T)];
    ReadRaw(file, raw, sizeof(T));
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint32_t(raw[i]) << (8 * i);
    return static_cast<T>(value);
}

}  // namespace

std::uint8_t ReadByte(ChunkFile& file) { return ReadLittle<std::uint8_t>(file); }
std::uint16_t ReadWord(ChunkFile& file) { return ReadLittle<std::uint16_t>(file); }
std::uint32_t ReadDword(ChunkFile& file) { return ReadLittle<std::uint32_t>(file); }

float ReadFloat(ChunkFile& file) {
    const std::uint32_t bits = ReadDword(file);
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vector3 ReadVector(ChunkFile& file, bool swap) {
    // Separate statements fix the reading order, which constructor arguments would not. With swap,
    // 1, 2, 3 in the file becomes (1, 3, 2).
    const float x = ReadFloat(file);
    const float y = ReadFloat(file);
    const float z = ReadFloat(file);
    return swap ? Vector3(x, z, y) : Vector3(x, y, z);
}

std::string ReadString(ChunkFile& file) {
    std::string text;
    for (;;) {
        const std::uint8_t c = ReadByte(file);
        // A text cut short is returned as far as it was read, with endOfFile set. Without that
        // test, the zero fill alone would make it look complete.
        if (c == 0 || Loader().endOfFile) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

ChunkHeader ReadChunkHeader(ChunkFile& file) {
    // Finished chunks are dropped first, otherwise the header of the next sibling would be cut
    // short at the end of the previous chunk.
    file.LeaveFinished();
    ChunkHeader header;
    // Recorded before the header is read because the chunk length includes those six bytes.
    header.start = file.Offset();
    header.id = ReadWord(file);
    header.length = ReadDword(file);
    // A length shorter than the header would move the reader backwards or not at all: the data
    // ends here as if the file did.
    if (header.length < 6) Loader().endOfFile = true;
    return header;
}

void SkipBytes(ChunkFile& file, std::uint32_t n) {
    LoaderState& state = Loader();
    state.positionCounter += n;
    if (!file.Skip(n)) state.endOfFile = true;
}

// Expects the offset right behind the header: a length of 20 skips 14 bytes. Below 6 the unsigned
// subtraction would wrap to a huge skip.
void SkipChunk(ChunkFile& file, const ChunkHeader& header) {
    if (header.length < 6) {
        Loader().endOfFile = true;
        return;
    }
    SkipBytes(file, header.length - 6);
}

void SkipRestOfChunk(ChunkFile& file, const ChunkHeader& header) {
    // Measures from the current offset, so it works after any part of the data has been read; at
    // or past the end it does nothing.
    if (file.Offset() < header.End()) SkipBytes(file, static_cast<std::uint32_t>(header.End() - file.Offset()));
}

// On success the reader stands at the chunk's first data byte with reads bounded by its end.
// Chunks passed over cannot be found again, as the reader only moves forward, so look for them in
// file order.
bool FindChunk(ChunkFile& file, std::uint16_t id) {
    LoaderState& state = Loader();
    for (;;) {
        const ChunkHeader header = ReadChunkHeader(file);
        if (state.endOfFile) return false;
        if (header.id == id) {
            file.Enter(header);
            return true;
        }
        SkipChunk(file, header);
    }
}

ColorF ReadColor(ChunkFile& file) {
    const ChunkHeader header = ReadChunkHeader(file);
    ColorF colour;
    colour.a = 1;
    if (Loader().endOfFile) {
        // -1 marks "no colour", so callers can tell it from black.
        colour.r = colour.g = colour.b = -1;
        return colour;
    }
    switch (header.id) {
    case Chunk_Color_Float:
    case Chunk_Color_LinearFloat:
        colour.r = ReadFloat(file);
        colour.g = ReadFloat(file);
        colour.b = ReadFloat(file);
        return colour;
    case Chunk_Color_24:
    case Chunk_Color_Linear24: {
        const int r = ReadByte(file);
        const int g = ReadByte(file);
        const int b = ReadByte(file);
        return ColorF::FromBytes(r, g, b, 255);
    }
    default:
        // Only the header has been consumed here; the sub-chunk's data is still ahead.
        colour.r = colour.g = colour.b = -1;
        return colour;
    }
}

// Both forms fill both fields: the integer 50 gives {50, 0.5}, and so does the float 0.5. Any
// other sub-chunk gives zeros, which look the same as a real 0 percent.
Percent ReadPercent(ChunkFile& file) {
    const ChunkHeader header = ReadChunkHeader(file);
    if (Loader().endOfFile) return {};
    if (header.id == Chunk_Percent_Int) {
        const std::uint16_t v = ReadWord(file);
        return {v, v * PercentScale};
    }
    if (header.id == Chunk_Percent_Float) {
        const float x = ReadFloat(file);
        return {PercentToInt(x), x};
    }
    return {};
}

// Writes the lowest byte first, as ReadDword expects: 0x12345678 becomes 78 56 34 12.
bool WriteDword(std::FILE* file, std::uint32_t value) {
    const std::uint8_t raw[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                 std::uint8_t(value >> 24)};
    return std::fwrite(raw, 1, sizeof raw, file) == sizeof raw;
}

bool WriteFloat(std::FILE* file, float value) {
    std::uint32_t bits;
    // Stores the exact bits, so ReadFloat restores the value without rounding.
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint8_t raw[4] = {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                                 std::uint8_t(bits >> 24)};
    return std::fwrite(raw, 1, sizeof raw, file) == sizeof raw;
}

bool WriteString(std::FILE* file, const std::string& text) {
    // The extra byte is the terminating zero at which ReadString stops; a zero inside the text
    // would end it early on reading.
    return std::fwrite(text.c_str(), 1, text.size() + 1, file) == text.size() + 1;
}
