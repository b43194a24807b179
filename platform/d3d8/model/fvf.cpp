// FVF decoding: element offsets in the order Direct3D lays them out in memory.
#include "platform/d3d8/model/fvf.h"

namespace d3d8 {
namespace {

// Bits a valid FVF code may use: position, normal, psize, colours, texture count, UBYTE4,
// and the per-set coordinate size codes in the high word.
constexpr DWORD kKnownFvfBits = 0x0FFE | D3DFVF_LASTBETA_UBYTE4 | 0xFFFF0000u;

// The 2-bit size codes do not run in order of size (FORMAT2 is 0, FORMAT3 is 1, FORMAT4 is 2,
// FORMAT1 is 3), so a switch maps them. Set n has its code at bit 16 + 2n; a set whose bits are
// left zero gets two floats.
UINT TexCoordFloats(DWORD fvf, UINT set) {
    switch ((fvf >> (16 + set * 2)) & 3) {
        case D3DFVF_TEXTUREFORMAT1: return 1;
        case D3DFVF_TEXTUREFORMAT3: return 3;
        case D3DFVF_TEXTUREFORMAT4: return 4;
        default: return 2;
    }
}

// Sets position, weights and indices; returns the offset after them, or -1 if invalid.
int DecodePosition(DWORD fvf, FvfLayout* layout) {
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    const bool ubyte4 = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;
    if (position == 0) return -1;
    if (position == D3DFVF_XYZRHW) {
        if (ubyte4) return -1;
        layout->transformed = true;
        layout->positionFloats = 4;
        return 16;
    }
    layout->positionFloats = 3;
    if (position == D3DFVF_XYZ) return ubyte4 ? -1 : 12;
    // XYZB1..XYZB5 = 0x6..0xE: betas = (code - 4) / 2.
    UINT betas = (position - 4) / 2;
    int offset = 12;
    // The last beta then holds the packed indices and is no float weight. XYZB3 (0xA) with
    // LASTBETA_UBYTE4 gives 3 betas: 2 weights at 12, indices at 20, and 24 is returned. XYZB1
    // with it leaves no weights, so weightsOffset stays absent.
    if (ubyte4) --betas;
    if (betas > 0) {
        layout->weightsOffset = offset;
        layout->blendWeights = betas;
        offset += static_cast<int>(betas * 4);
    }
    if (ubyte4) {
        layout->blendIndicesOffset = offset;
        offset += 4;
    }
    return offset;
}

// Each offset is the sum of the sizes taken before it, so the calls in DecodeFvf must stay in
// memory order. An absent element takes no room.
int Take(int* offset, bool present, int size) {
    if (!present) return kFvfAbsent;
    const int at = *offset;
    *offset += size;
    return at;
}

}  // namespace

bool DecodeFvf(DWORD fvf, FvfLayout* layout) {
    if (layout == nullptr || (fvf & D3DFVF_RESERVED0) != 0 || (fvf & ~kKnownFvfBits) != 0) return false;
    // Filled locally, so a refused code leaves the caller's layout untouched.
    FvfLayout result;
    result.fvf = fvf;
    int offset = DecodePosition(fvf, &result);
    if (offset < 0) return false;
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > kMaxTexCoordSets) return false;
    result.normalOffset = Take(&offset, (fvf & D3DFVF_NORMAL) != 0, 12);
    result.pointSizeOffset = Take(&offset, (fvf & D3DFVF_PSIZE) != 0, 4);
    result.diffuseOffset = Take(&offset, (fvf & D3DFVF_DIFFUSE) != 0, 4);
    result.specularOffset = Take(&offset, (fvf & D3DFVF_SPECULAR) != 0, 4);
    result.texCoordSets = sets;
    for (UINT set = 0; set < sets; ++set) {
        result.texCoordFloats[set] = TexCoordFloats(fvf, set);
        result.texCoordOffset[set] = Take(&offset, true, static_cast<int>(result.texCoordFloats[set] * 4));
    }
    // XYZ, normal and one two-float set: normal at 12, coordinates at 24, stride 32.
    result.stride = static_cast<UINT>(offset);
    *layout = result;
    return true;
}

std::uint64_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount) {
    const std::uint64_t n = primitiveCount;
    // Without this, an empty strip or fan would still count 1 or 2 vertices.
    if (n == 0) return 0;
    switch (type) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return 2 * n;
        case D3DPT_LINESTRIP: return n + 1;
        case D3DPT_TRIANGLELIST: return 3 * n;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return n + 2;
    }
    return 0;
}

}  // namespace d3d8
