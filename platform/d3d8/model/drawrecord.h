// What a validated draw read, copied at the moment of the draw: the record that both the call log
// of tests and the trace writer keep of a draw.
#pragma once

#include <vector>

#include "platform/d3d8/model/devicebackend.h"

namespace d3d8 {

// A validated draw with copies of the bytes it read. The streams of the description keep the
// buffers' ids and versions but point at nothing, since what they pointed at is the caller's.
// Non-indexed: `vertexBytes` holds vertexCount vertices from firstVertex on. Indexed:
// `indexBytes` holds the indexCount indices read, `vertexBytes` numVertices vertices from
// baseVertex + minIndex on, so index i is vertex (i - minIndex).
struct RecordedDraw : DrawDescription {
    std::vector<BYTE> vertexBytes;
    std::vector<BYTE> indexBytes;
    // The textures bound at the draw, by stage (identity only).
    const void* textures[D3D8_MAX_TEXTURE_STAGES] = {};

    // Index n of the draw as a number.
    DWORD Index(UINT n) const;
    // Start of the bytes of vertex n of the draw (n counts from firstVertex, or from minIndex).
    const BYTE* Vertex(UINT n) const { return vertexBytes.data() + static_cast<std::size_t>(n) * stride; }
};

// A copy of what a validated draw reads (its vertices and indices) and of the textures bound.
RecordedDraw CopyDraw(const DeviceState& state, const DrawDescription& draw);

}  // namespace d3d8
