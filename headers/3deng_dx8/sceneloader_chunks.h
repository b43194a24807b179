// The 3DS loader's process-wide state and its reading and writing primitives: little-endian
// numbers, zero-terminated texts, chunk headers, colour and percentage sub-chunks. Used by the
// material, object and scene steps of the loader and by the normals cache.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "headers/3deng_dx8/chunkids.h"
#include "headers/3deng_dx8/mathtypes.h"
#include "headers/3deng_dx8/mesh.h"

class Engine;

// The six-byte header that starts every chunk; `start` is where it was read (not in the file).
struct ChunkHeader {
    std::uint16_t id = 0;
    std::uint32_t length = 0;
    std::size_t start = 0;

    std::size_t End() const { return start + length; }
};

struct LoaderState {
    Engine* engine = nullptr;
    std::string textureDirectory;
    std::vector<Material> materialTable;
    std::uint32_t positionCounter = 0;
    bool endOfFile = false;
    std::string lastSceneFile;
    bool writeNormalsCache = false;
};

// The one loader state of the process.
LoaderState& Loader();

// An open file as the reading primitives see it: its bytes, the read offset, and the ends of the
// chunks being read. No read or skip goes past the innermost open chunk or the file: what would
// is cut short there and sets the state's endOfFile, exactly like a read at the end of the file.
// A chunk whose length reaches past its parent or the file is thus read as if cut off there.
class ChunkFile {
public:
    bool Open(const std::string& fileName);
    void Close();
    std::size_t Size() const { return bytes.size(); }
    std::size_t Offset() const { return offset; }
    // Bytes left before the innermost open chunk ends (or the file, outside every chunk).
    std::size_t Remaining() const { return Limit() - offset; }

    // The chunk whose header was just read becomes the bound of later reads until they reach
    // its end (or its parent's, if that comes first).
    void Enter(const ChunkHeader& header);
    // Forgets the chunks whose end the offset has reached.
    void LeaveFinished();

    // Copies up to n bytes into out, zero-filling what lies past the bound; false when cut short.
    bool Read(void* out, std::size_t n);
    // Moves forward n bytes; false (stopping at the bound) when that passes it.
    bool Skip(std::size_t n);

private:
    std::size_t Limit() const { return ends.empty() ? bytes.size() : ends.back(); }

    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
    std::vector<std::size_t> ends;
};

std::uint8_t ReadByte(ChunkFile& file);
std::uint16_t ReadWord(ChunkFile& file);
std::uint32_t ReadDword(ChunkFile& file);
float ReadFloat(ChunkFile& file);
// With swap the second float read becomes z and the third y.
Vector3 ReadVector(ChunkFile& file, bool swap);
std::string ReadString(ChunkFile& file);
// A length below 6 (the header's own size) ends the reading (endOfFile), as a truncated file
// would.
ChunkHeader ReadChunkHeader(ChunkFile& file);
void SkipChunk(ChunkFile& file, const ChunkHeader& header);
void SkipBytes(ChunkFile& file, std::uint32_t n);
// Moves to the end of the chunk, wherever its data was left.
void SkipRestOfChunk(ChunkFile& file, const ChunkHeader& header);
bool FindChunk(ChunkFile& file, std::uint16_t id);
// (-1, -1, -1, 1) for a sub-chunk that is not a colour.
ColorF ReadColor(ChunkFile& file);

struct Percent {
    int integer = 0;
    float fraction = 0;
};
Percent ReadPercent(ChunkFile& file);

// Writers for the normals cache; each checks that it wrote everything and returns false if not.
bool WriteDword(std::FILE* file, std::uint32_t value);
bool WriteFloat(std::FILE* file, float value);
bool WriteString(std::FILE* file, const std::string& text);
