/*
 * Compares the vertex format decoder, the primitive vertex count and the pixel conversions with
 * answers worked out by hand. No device is involved, so the larger tests simply walk a table in
 * which a row holds one input and its expected results. The decoder and conversion loops name the
 * current row with a scoped trace, so a failed check tells which format it belongs to.
 */
#include <gtest/gtest.h>

#include "platform/d3d8/model/fvf.h"
#include "platform/d3d8/pixelformat.h"

namespace {

using namespace d3d8;

TEST(Fvf, StridesAndOffsets) {
    constexpr int A = kFvfAbsent;
    // Offsets are in bytes from the start of the vertex. For 0x1458 the position takes 12, then
    // come one float weight at 12, four index bytes at 16, the normal at 20, the colour at 32 and
    // four sets of two floats from 36, ending at 68. The index bytes use up the last beta, so
    // XYZB2 leaves one weight and XYZB1 none.
    struct Case {
        DWORD fvf;
        UINT stride;
        int weights, blendIndices, normal, psize, diffuse, specular, tex0, tex1;
        UINT blendWeights, sets, tex0Floats;
    } cases[] = {
        // The program's vertex: XYZB2 | LASTBETA_UBYTE4 | NORMAL | DIFFUSE | TEX4.
        {0x1458, 68, 12, 16, 20, A, 32, A, 36, 44, 1, 4, 2},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE, 16, A, A, A, A, 12, A, A, A, 0, 0, 0},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, 32, A, A, A, A, 16, 20, 24, A, 0, 1, 2},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE, 32, A, A, 12, 24, 28, A, A, A, 0, 0, 0},
        {D3DFVF_XYZB5, 32, 12, A, A, A, A, A, A, A, 5, 0, 0},
        {D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4, 16, A, 12, A, A, A, A, A, A, 0, 0, 0},
        {D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL, 36, 12, 20, 24, A, A, A, A, A, 2, 0, 0},
        // Coordinate sizes: set 0 with 1 float, set 1 with 3.
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE3(1), 28, A, A, A, A, A, A, 12, 16, 0,
         2, 1},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0), 28, A, A, A, A, A, A, 12, A, 0, 1, 4},
        {D3DFVF_XYZ | D3DFVF_TEX8, 12 + 8 * 8, A, A, A, A, A, A, 12, 20, 0, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fvf 0x" << std::hex << c.fvf);
        FvfLayout l;
        // Fatal, since the fields of a layout that was refused mean nothing.
        ASSERT_TRUE(DecodeFvf(c.fvf, &l));
        EXPECT_EQ(l.stride, c.stride);
        EXPECT_EQ(l.weightsOffset, c.weights);
        EXPECT_EQ(l.blendIndicesOffset, c.blendIndices);
        EXPECT_EQ(l.normalOffset, c.normal);
        EXPECT_EQ(l.pointSizeOffset, c.psize);
        EXPECT_EQ(l.diffuseOffset, c.diffuse);
        EXPECT_EQ(l.specularOffset, c.specular);
        EXPECT_EQ(l.texCoordOffset[0], c.tex0);
        EXPECT_EQ(l.texCoordOffset[1], c.tex1);
        EXPECT_EQ(l.blendWeights, c.blendWeights);
        EXPECT_EQ(l.texCoordSets, c.sets);
        EXPECT_EQ(l.texCoordFloats[0], c.tex0Floats);
    }
    FvfLayout rhw;
    ASSERT_TRUE(DecodeFvf(D3DFVF_XYZRHW, &rhw));
    EXPECT_TRUE(rhw.transformed);
    EXPECT_EQ(rhw.positionFloats, 4u);
}

TEST(Fvf, UndrawableCodesAreRefused) {
    FvfLayout l;
    // Reasons for refusal include a missing position, nine coordinate sets (0x900 puts 9 in the
    // count field, one over the limit) and a last beta where the position has none.
    for (DWORD fvf : {0x0u, D3DFVF_DIFFUSE, D3DFVF_XYZ | 1u, D3DFVF_XYZ | 0x900u, D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4,
                      D3DFVF_XYZRHW | D3DFVF_LASTBETA_UBYTE4, D3DFVF_XYZ | 0x2000u})
        EXPECT_FALSE(DecodeFvf(fvf, &l)) << std::hex << fvf;
}

TEST(Fvf, PrimitiveVertexCounts) {
    struct Case {
        D3DPRIMITIVETYPE type;
        UINT count;
        // Wider than the count: 3 times 0x80000000 is 0x180000000, which 32 bits would cut to
        // 0x80000000.
        std::uint64_t vertices;
    } cases[] = {
        {D3DPT_POINTLIST, 5, 5},     {D3DPT_LINELIST, 5, 10},     {D3DPT_LINESTRIP, 5, 6},
        {D3DPT_TRIANGLELIST, 5, 15}, {D3DPT_TRIANGLESTRIP, 5, 7}, {D3DPT_TRIANGLEFAN, 5, 7},
        {D3DPT_TRIANGLELIST, 0, 0},  {static_cast<D3DPRIMITIVETYPE>(7), 5, 0},
        // No 32-bit overflow.
        {D3DPT_TRIANGLELIST, 0x80000000u, 3ull * 0x80000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(PrimitiveVertexCount(c.type, c.count), c.vertices) << c.type;
}

TEST(PixelFormat, TexelConversions) {
    // The values read back show narrow channels widened by repeating their top bits: green 0x80
    // becomes 32 in R5G6B5 and returns as 0x82. Formats without alpha read as opaque, and A8 reads
    // as black.
    struct Case {
        D3DFORMAT format;
        DWORD written;  // ARGB given to WritePixelArgb
        DWORD stored;   // texel bits (little-endian, low bytes used)
        DWORD read;     // ARGB read back
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0x80FF4020, 0x80FF4020, 0x80FF4020},
        {D3DFMT_X8R8G8B8, 0x00FF4020, 0xFFFF4020, 0xFFFF4020},
        {D3DFMT_R5G6B5, 0xFFFF8040, 0xFC08, 0xFFFF8242},
        {D3DFMT_X1R5G5B5, 0x00FF8040, 0xFE08, 0xFFFF8442},
        {D3DFMT_A1R5G5B5, 0x7FFFFFFF, 0x7FFF, 0x00FFFFFF},
        {D3DFMT_A4R4G4B4, 0x8FF0A050, 0x8FA5, 0x88FFAA55},
        {D3DFMT_A8, 0x7F123456, 0x7F, 0x7F000000},
        {D3DFMT_L8, 0xFF303030, 0x30, 0xFF303030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        BYTE texel[4] = {};
        WritePixelArgb(c.format, texel, c.written);
        const DWORD stored = texel[0] | (texel[1] << 8) | (texel[2] << 16) | (static_cast<DWORD>(texel[3]) << 24);
        // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined; two
        // bytes give 0xFFFF.
        const DWORD mask = BytesPerPixel(c.format) == 4 ? 0xFFFFFFFF : (1u << (8 * BytesPerPixel(c.format))) - 1;
        EXPECT_EQ(stored & mask, c.stored);
        EXPECT_EQ(ReadPixelArgb(c.format, texel), c.read);
    }
}

TEST(PixelFormat, Classes) {
    EXPECT_EQ(BytesPerPixel(D3DFMT_R5G6B5), 2u);
    EXPECT_EQ(BytesPerPixel(D3DFMT_D24S8), 4u);
    EXPECT_EQ(BytesPerPixel(D3DFMT_UNKNOWN), 0u);
    EXPECT_TRUE(IsTextureFormat(D3DFMT_A4R4G4B4));
    EXPECT_FALSE(IsTextureFormat(D3DFMT_D16));
    // The same format passes as a texture above; being usable as a texture does not make it a
    // render target.
    EXPECT_FALSE(IsRenderTargetFormat(D3DFMT_A4R4G4B4));
    EXPECT_TRUE(HasStencil(D3DFMT_D24S8));
    EXPECT_FALSE(HasStencil(D3DFMT_D24X8));
}

}  // namespace
