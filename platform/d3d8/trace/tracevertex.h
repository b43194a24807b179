// The superset vertex of device call traces: every vertex line carries the fields of FVF 0x1458
// (XYZB2 | LASTBETA_UBYTE4 | NORMAL | DIFFUSE | TEX4) plus a specular colour, and is packed into
// the layout of the current FVF before a draw. The writer goes the other way.
#pragma once

#include <vector>

#include "platform/d3d8/model/fvf.h"

namespace d3d8::trace {

struct TraceVertex {
    float x = 0, y = 0, z = 0, w = 0;
    DWORD index = 0;  // the UBYTE4 blend indices
    float nx = 0, ny = 0, nz = 0;
    D3DCOLOR diffuse = 0;
    float uv[4][2] = {};
    D3DCOLOR specular = 0;
};

// Writes `vertex` in the layout's format at `out` (layout.stride bytes): XYZRHW takes w as the
// RHW; the first beta is w and the others 0, or with LASTBETA_UBYTE4 the last beta the index
// dword; PSIZE is w; coordinate sets 0..3 take (u, v), sets 4..7 (0, 0); a one-float set takes
// u only, a three-float set appends 0, a four-float set appends 0 and 1.
void PackTraceVertex(const TraceVertex& vertex, const FvfLayout& layout, BYTE* out);

// The vertex line a writer gives for FVF bytes: what the layout holds of the superset's fields
// (w from the RHW, the first weight or the point size, in that order). `exact` is set to whether
// packing the result gives back the same bytes, which is not so when the layout carries what a
// line cannot (a second weight, a point size beside a weight, coordinate sets past 3 ...).
TraceVertex UnpackTraceVertex(const BYTE* bytes, const FvfLayout& layout, bool* exact);

// The short form `v x y z nx ny nz diffuse u v`: w, index and specular 0, (u, v) in all four sets.
TraceVertex ShortTraceVertex(float x, float y, float z, float nx, float ny, float nz, D3DCOLOR diffuse, float u,
                             float v);

}  // namespace d3d8::trace
