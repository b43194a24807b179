// What a validated draw read, copied at the moment of the draw: the record that both the call log
// of tests and the trace writer keep of a draw.
#pragma once

#include <vector>

#include "platform/d3d8/model/devicebackend.h"

namespace d3d8 {

// What a draw read, copied at the moment of the draw.
struct RecordedDraw {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    DWORD fvf = 0;
    UINT stride = 0;
    bool indexed = false;
    bool userPointer = false;
    // Non-indexed: `vertices` holds vertexCount vertices from firstVertex on.
    UINT firstVertex = 0;
    UINT vertexCount = 0;
    // Indexed: `indices` holds the indexCount indices read; `vertices` holds numVertices
    // vertices starting at baseVertex + minIndex, so index i is vertex (i - minIndex).
    D3DFORMAT indexFormat = D3DFMT_INDEX16;
    UINT firstIndex = 0;
    UINT indexCount = 0;
    UINT baseVertex = 0;
    UINT minIndex = 0;
    UINT numVertices = 0;
    std::vector<BYTE> vertices;
    std::vector<BYTE> indices;
    // The textures bound at the draw, by stage (identity only).
    const void* textures[D3D8_MAX_TEXTURE_STAGES] = {};

    // Index n of the draw as a number.
    DWORD Index(UINT n) const;
    // Start of the bytes of vertex n of the draw (n counts from firstVertex, or from minIndex).
    const BYTE* Vertex(UINT n) const { return vertices.data() + static_cast<std::size_t>(n) * stride; }
};

// A copy of what a validated draw reads (its vertices and indices) and of the textures bound.
RecordedDraw CopyDraw(const DeviceState& state, const DrawDescription& draw);

}  // namespace d3d8
