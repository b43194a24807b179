// Packing of trace vertex lines into FVF layouts and back.
#include "platform/d3d8/trace/tracevertex.h"

#include <cstring>

namespace d3d8::trace {
namespace {

// Skips components the layout lacks, so PackTraceVertex can offer every field without testing for
// it first.
void Put(BYTE* out, int offset, const void* value, std::size_t size) {
    if (offset != kFvfAbsent) std::memcpy(out + offset, value, size);
}

template <class T>
T Get(const BYTE* bytes, int offset) {
    // A component the layout lacks reads as zero. The copy through memcpy matters because vertex
    // bytes need not be aligned for T.
    T value{};
    if (offset != kFvfAbsent) std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

}  // namespace

void PackTraceVertex(const TraceVertex& v, const FvfLayout& layout, BYTE* out) {
    // Clearing the whole stride first is what makes weights after the first zero, since nothing
    // below writes them.
    std::memset(out, 0, layout.stride);
    const float position[4] = {v.x, v.y, v.z, v.w};
    // Four position floats take w along as the RHW; with three, w stays out of the position.
    std::memcpy(out, position, layout.positionFloats * sizeof(float));
    if (layout.blendWeights > 0) Put(out, layout.weightsOffset, &v.w, sizeof(float));
    Put(out, layout.blendIndicesOffset, &v.index, sizeof(DWORD));
    const float normal[3] = {v.nx, v.ny, v.nz};
    Put(out, layout.normalOffset, normal, sizeof(normal));
    Put(out, layout.pointSizeOffset, &v.w, sizeof(float));
    Put(out, layout.diffuseOffset, &v.diffuse, sizeof(DWORD));
    Put(out, layout.specularOffset, &v.specular, sizeof(DWORD));
    for (UINT set = 0; set < layout.texCoordSets; ++set) {
        // These defaults fill what a line has no field for: a four-float set 0 becomes (u, v, 0,
        // 1), and a four-float set 5 becomes (0, 0, 0, 1).
        float coords[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (set < 4) {
            coords[0] = v.uv[set][0];
            coords[1] = v.uv[set][1];
        }
        if (layout.texCoordFloats[set] == 1) coords[1] = 0.0f;
        Put(out, layout.texCoordOffset[set], coords, layout.texCoordFloats[set] * sizeof(float));
    }
}

TraceVertex UnpackTraceVertex(const BYTE* bytes, const FvfLayout& layout, bool* exact) {
    TraceVertex v;
    float position[4] = {};
    std::memcpy(position, bytes, layout.positionFloats * sizeof(float));
    v.x = position[0];
    v.y = position[1];
    v.z = position[2];
    // A line has a single w, so one source wins here; a point size beside a weight is dropped and
    // shows up as inexact below.
    if (layout.transformed) {
        v.w = position[3];
    } else if (layout.blendWeights > 0) {
        v.w = Get<float>(bytes, layout.weightsOffset);
    } else {
        v.w = Get<float>(bytes, layout.pointSizeOffset);
    }
    v.index = Get<DWORD>(bytes, layout.blendIndicesOffset);
    // The test cannot be left to Get: an absent offset plus 4 or 8 no longer equals kFvfAbsent and
    // would be read as a real offset.
    if (layout.normalOffset != kFvfAbsent) {
        v.nx = Get<float>(bytes, layout.normalOffset);
        v.ny = Get<float>(bytes, layout.normalOffset + 4);
        v.nz = Get<float>(bytes, layout.normalOffset + 8);
    }
    v.diffuse = Get<DWORD>(bytes, layout.diffuseOffset);
    v.specular = Get<DWORD>(bytes, layout.specularOffset);
    for (UINT set = 0; set < layout.texCoordSets && set < 4; ++set) {
        v.uv[set][0] = Get<float>(bytes, layout.texCoordOffset[set]);
        // In a one-float set the next four bytes belong to another component or lie past the
        // vertex, so v keeps its 0.
        if (layout.texCoordFloats[set] > 1) v.uv[set][1] = Get<float>(bytes, layout.texCoordOffset[set] + 4);
    }
    if (exact != nullptr) {
        // Packing again and comparing bytes finds any loss without a rule per component. The
        // comparison is bitwise, so -0 and 0 count as different.
        std::vector<BYTE> packed(layout.stride);
        PackTraceVertex(v, layout, packed.data());
        *exact = std::memcmp(packed.data(), bytes, layout.stride) == 0;
    }
    return v;
}

TraceVertex ShortTraceVertex(float x, float y, float z, float nx, float ny, float nz, D3DCOLOR diffuse, float u,
                             float v) {
    TraceVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.nx = nx;
    vertex.ny = ny;
    vertex.nz = nz;
    vertex.diffuse = diffuse;
    for (auto& pair : vertex.uv) {
        pair[0] = u;
        pair[1] = v;
    }
    return vertex;
}

}  // namespace d3d8::trace
