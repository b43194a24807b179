// Copies of what draws read.
#include "platform/d3d8/model/drawrecord.h"

#include <cstring>

namespace d3d8 {
namespace {

// Copies the vertex and index bytes a draw reads into a record that stays usable after the buffers
// change or go. CopyDraw cuts out only the ranges the draw names, and Index later reads the copied
// indices back as numbers. Slice checks no bounds, so the draw must already have been validated.
std::vector<BYTE> Slice(const BYTE* data, std::size_t offset, std::size_t length) {
    return std::vector<BYTE>(data + offset, data + offset + length);
}

}  // namespace

RecordedDraw CopyDraw(const DeviceState& state, const DrawDescription& d) {
    RecordedDraw r;
    r.type = d.type;
    r.primitiveCount = d.primitiveCount;
    r.fvf = d.layout.fvf;
    r.stride = d.stride;
    r.indexed = d.indexed;
    r.userPointer = d.userPointer;
    r.firstVertex = d.firstVertex;
    r.vertexCount = d.vertexCount;
    r.indexFormat = d.indexFormat;
    r.firstIndex = d.firstIndex;
    r.indexCount = d.indexCount;
    r.baseVertex = d.baseVertex;
    r.minIndex = d.minIndex;
    r.numVertices = d.numVertices;
    if (d.indexed) {
        const std::size_t indexSize = d.indexFormat == D3DFMT_INDEX32 ? 4 : 2;
        // Offsets are widened to size_t before multiplying, so large counts do not wrap in 32
        // bits.
        r.indices = Slice(d.indices.data, std::size_t{d.firstIndex} * indexSize, std::size_t{d.indexCount} * indexSize);
        // With baseVertex 100, minIndex 4, numVertices 10 and stride 32, the copy starts at byte
        // 3328 and is 320 bytes long. The index values are not rebased: index 7 is vertex 3 of the
        // copy.
        r.vertices = Slice(d.vertices.data, (std::size_t{d.baseVertex} + d.minIndex) * d.stride,
                           std::size_t{d.numVertices} * d.stride);
    } else {
        r.vertices = Slice(d.vertices.data, std::size_t{d.firstVertex} * d.stride, std::size_t{d.vertexCount} * d.stride);
    }
    // Only the pointers are kept, with no reference taken, so they may be compared but not
    // followed later.
    for (UINT stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) r.textures[stage] = state.textures[stage];
    return r;
}

// Returns the value as recorded, with minIndex still to be subtracted before calling Vertex. n is
// not checked and must be below indexCount.
DWORD RecordedDraw::Index(UINT n) const {
    if (indexFormat == D3DFMT_INDEX32) {
        DWORD v;
        // The indices sit in a byte vector, so memcpy reads them without casting to a wider type.
        std::memcpy(&v, indices.data() + std::size_t{n} * 4, 4);
        return v;
    }
    WORD v;
    std::memcpy(&v, indices.data() + std::size_t{n} * 2, 2);
    return v;
}

}  // namespace d3d8
