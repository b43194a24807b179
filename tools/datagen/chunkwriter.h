// The 3DS chunk writer of the content generator, also used by tests, fuzz seeds and benchmarks:
// nested chunks whose lengths are patched when they close, little-endian numbers, and the colour,
// percentage and map sub-chunks that materials are made of.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "headers/3deng_dx8/chunkids.h"

class ChunkWriter {
public:
    ChunkWriter& Begin(std::uint16_t id) {
        open.push_back(bytes.size());
        Word(id);
        Dword(0);
        return *this;
    }
    ChunkWriter& End() {
        const std::size_t start = open.back();
        open.pop_back();
        Patch(start + 2, static_cast<std::uint32_t>(bytes.size() - start));
        return *this;
    }
    // A chunk with no data and no sub-chunks.
    ChunkWriter& Empty(std::uint16_t id) { return Begin(id).End(); }

    ChunkWriter& Byte(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ChunkWriter& Word(std::uint16_t v) { return Byte(std::uint8_t(v)).Byte(std::uint8_t(v >> 8)); }
    ChunkWriter& Dword(std::uint32_t v) { return Word(std::uint16_t(v)).Word(std::uint16_t(v >> 16)); }
    ChunkWriter& Float(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return Dword(bits);
    }
    ChunkWriter& Floats(std::initializer_list<float> fs) {
        for (float f : fs) Float(f);
        return *this;
    }
    ChunkWriter& String(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return Byte(0);
    }
    // Overwrites the 32-bit value at `at` (for hand-made broken lengths).
    void Patch(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(v >> (8 * i));
    }

    // Colour and percentage sub-chunks.
    ChunkWriter& Color24(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint16_t id = Chunk_Color_24) {
        return Begin(id).Byte(r).Byte(g).Byte(b).End();
    }
    ChunkWriter& ColorFloat(float r, float g, float b, std::uint16_t id = Chunk_Color_Float) {
        return Begin(id).Floats({r, g, b}).End();
    }
    ChunkWriter& PercentInt(std::uint16_t v) { return Begin(Chunk_Percent_Int).Word(v).End(); }
    ChunkWriter& PercentFloat(float v) { return Begin(Chunk_Percent_Float).Float(v).End(); }

    // A texture map chunk: amount, then the file name.
    ChunkWriter& Map(std::uint16_t id, std::uint16_t percent, const std::string& file) {
        return Begin(id).PercentInt(percent).Begin(Chunk_Map_FileName).String(file).End().End();
    }

    void Save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::vector<std::uint8_t> bytes;

private:
    std::vector<std::size_t> open;
};
