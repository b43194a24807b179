// Copies of what draws read.
#include "platform/d3d8/model/drawrecord.h"

#include <cstring>

namespace d3d8 {
namespace {

// Turns a validated draw into a record that owns its bytes. CopyDraw cuts out just the vertex and
// index ranges the draw names, and Index later decodes the copied indices, with n counted from the
// start of that copy.
std::vector<BYTE> Slice(const BYTE* data, std::size_t offset, std::size_t length) {
    return std::vector<BYTE>(data + offset, data + offset + length);
}

}  // namespace

RecordedDraw CopyDraw(const DeviceState& state, const DrawDescription& d) {
    RecordedDraw r;
    static_cast<DrawDescription&>(r) = d;
    r.vertices.data = r.indices.data = nullptr;
    r.vertices.size = r.indices.size = 0;
    if (d.indexed) {
        const std::size_t indexSize = d.indexFormat == D3DFMT_INDEX32 ? 4 : 2;
        r.indexBytes =
            Slice(d.indices.data, std::size_t{d.firstIndex} * indexSize, std::size_t{d.indexCount} * indexSize);
        // The sum is made in size_t, so it cannot wrap at 32 bits. With baseVertex 100, minIndex
        // 4, numVertices 10 and stride 32, the slice starts at byte 3328 and is 320 bytes long.
        r.vertexBytes = Slice(d.vertices.data, (std::size_t{d.baseVertex} + d.minIndex) * d.stride,
                              std::size_t{d.numVertices} * d.stride);
    } else {
        r.vertexBytes =
            Slice(d.vertices.data, std::size_t{d.firstVertex} * d.stride, std::size_t{d.vertexCount} * d.stride);
    }
    for (UINT stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) r.textures[stage] = state.textures[stage];
    return r;
}

DWORD RecordedDraw::Index(UINT n) const {
    if (indexFormat == D3DFMT_INDEX32) {
        DWORD v;
        std::memcpy(&v, indexBytes.data() + std::size_t{n} * 4, 4);
        return v;
    }
    WORD v;
    std::memcpy(&v, indexBytes.data() + std::size_t{n} * 2, 2);
    return v;
}

}  // namespace d3d8
