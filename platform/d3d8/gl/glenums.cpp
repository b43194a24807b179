// The mapping tables between Direct3D 8 enumerations and OpenGL, one row per Direct3D value.
#include "platform/d3d8/gl/glenums.h"

#include <array>
#include <iterator>

namespace gl {

namespace {

// Row 0 of each table (no Direct3D value) holds what an out-of-range value maps to.
template <typename Table>
GLenum Lookup(const Table& table, DWORD value) {
    return table[value < std::size(table) ? value : 0];
}

// Indexed by D3DBLEND. BOTHSRCALPHA/BOTHINVSRCALPHA are resolved by the caller into a pair.
const GLenum kBlendFactors[] = {
    GL_ONE,                       // (no value 0; also out-of-range values)
    GL_ZERO,                      // D3DBLEND_ZERO
    GL_ONE,                       // D3DBLEND_ONE
    GL_SRC_COLOR,                 // D3DBLEND_SRCCOLOR
    GL_ONE_MINUS_SRC_COLOR,       // D3DBLEND_INVSRCCOLOR
    GL_SRC_ALPHA,                 // D3DBLEND_SRCALPHA
    GL_ONE_MINUS_SRC_ALPHA,       // D3DBLEND_INVSRCALPHA
    GL_DST_ALPHA,                 // D3DBLEND_DESTALPHA
    GL_ONE_MINUS_DST_ALPHA,       // D3DBLEND_INVDESTALPHA
    GL_DST_COLOR,                 // D3DBLEND_DESTCOLOR
    GL_ONE_MINUS_DST_COLOR,       // D3DBLEND_INVDESTCOLOR
    GL_SRC_ALPHA_SATURATE,        // D3DBLEND_SRCALPHASAT
    GL_SRC_ALPHA,                 // D3DBLEND_BOTHSRCALPHA (source side)
    GL_ONE_MINUS_SRC_ALPHA,       // D3DBLEND_BOTHINVSRCALPHA (source side)
};
static_assert(std::size(kBlendFactors) == D3DBLEND_BOTHINVSRCALPHA + 1);

// Indexed by D3DBLENDOP.
const GLenum kBlendEquations[] = {
    GL_FUNC_ADD,                  // (no value 0; also out-of-range values)
    GL_FUNC_ADD,                  // D3DBLENDOP_ADD
    GL_FUNC_SUBTRACT,             // D3DBLENDOP_SUBTRACT: source - destination
    GL_FUNC_REVERSE_SUBTRACT,     // D3DBLENDOP_REVSUBTRACT: destination - source
    GL_MIN,                       // D3DBLENDOP_MIN
    GL_MAX,                       // D3DBLENDOP_MAX
};
static_assert(std::size(kBlendEquations) == D3DBLENDOP_MAX + 1);

// Indexed by D3DCMPFUNC; both APIs compare the reference (left) with the stored value (right).
const GLenum kCompareFuncs[] = {
    GL_ALWAYS,                    // (no value 0; also out-of-range values)
    GL_NEVER,                     // D3DCMP_NEVER
    GL_LESS,                      // D3DCMP_LESS
    GL_EQUAL,                     // D3DCMP_EQUAL
    GL_LEQUAL,                    // D3DCMP_LESSEQUAL
    GL_GREATER,                   // D3DCMP_GREATER
    GL_NOTEQUAL,                  // D3DCMP_NOTEQUAL
    GL_GEQUAL,                    // D3DCMP_GREATEREQUAL
    GL_ALWAYS,                    // D3DCMP_ALWAYS
};
static_assert(std::size(kCompareFuncs) == D3DCMP_ALWAYS + 1);

// Indexed by D3DSTENCILOP. Direct3D's INCR/DECR wrap; its INCRSAT/DECRSAT clamp.
const GLenum kStencilOps[] = {
    GL_KEEP,                      // (no value 0; also out-of-range values)
    GL_KEEP,                      // D3DSTENCILOP_KEEP
    GL_ZERO,                      // D3DSTENCILOP_ZERO
    GL_REPLACE,                   // D3DSTENCILOP_REPLACE
    GL_INCR,                      // D3DSTENCILOP_INCRSAT
    GL_DECR,                      // D3DSTENCILOP_DECRSAT
    GL_INVERT,                    // D3DSTENCILOP_INVERT
    GL_INCR_WRAP,                 // D3DSTENCILOP_INCR
    GL_DECR_WRAP,                 // D3DSTENCILOP_DECR
};
static_assert(std::size(kStencilOps) == D3DSTENCILOP_DECR + 1);

// Indexed by D3DTEXTUREADDRESS.
const GLenum kAddressModes[] = {
    GL_REPEAT,                    // (no value 0; also out-of-range values)
    GL_REPEAT,                    // D3DTADDRESS_WRAP
    GL_MIRRORED_REPEAT,           // D3DTADDRESS_MIRROR
    GL_CLAMP_TO_EDGE,             // D3DTADDRESS_CLAMP
    GL_CLAMP_TO_BORDER,           // D3DTADDRESS_BORDER
    GL_MIRROR_CLAMP_TO_EDGE,      // D3DTADDRESS_MIRRORONCE
};
static_assert(std::size(kAddressModes) == D3DTADDRESS_MIRRORONCE + 1);

// Indexed by D3DTEXTUREFILTERTYPE for magnification. Anisotropic and the cubic filters are
// linear filters here (anisotropy is set on the sampler separately).
const GLenum kMagFilters[] = {
    GL_NEAREST,                   // D3DTEXF_NONE
    GL_NEAREST,                   // D3DTEXF_POINT
    GL_LINEAR,                    // D3DTEXF_LINEAR
    GL_LINEAR,                    // D3DTEXF_ANISOTROPIC
    GL_LINEAR,                    // D3DTEXF_FLATCUBIC
    GL_LINEAR,                    // D3DTEXF_GAUSSIANCUBIC
};
static_assert(std::size(kMagFilters) == D3DTEXF_GAUSSIANCUBIC + 1);

// Minification by [mip filter][min filter is linear]: NONE uses level 0 (or MAXMIPLEVEL) only.
const GLenum kMinFilters[][2] = {
    {GL_NEAREST, GL_LINEAR},                                 // D3DTEXF_NONE
    {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST},   // D3DTEXF_POINT
    {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR},     // D3DTEXF_LINEAR
    {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR},     // D3DTEXF_ANISOTROPIC
    {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR},     // D3DTEXF_FLATCUBIC
    {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR},     // D3DTEXF_GAUSSIANCUBIC
};
static_assert(std::size(kMinFilters) == D3DTEXF_GAUSSIANCUBIC + 1);

// Indexed by D3DPRIMITIVETYPE.
const GLenum kPrimitiveModes[] = {
    GL_TRIANGLES,                 // (no value 0; also out-of-range values)
    GL_POINTS,                    // D3DPT_POINTLIST
    GL_LINES,                     // D3DPT_LINELIST
    GL_LINE_STRIP,                // D3DPT_LINESTRIP
    GL_TRIANGLES,                 // D3DPT_TRIANGLELIST
    GL_TRIANGLE_STRIP,            // D3DPT_TRIANGLESTRIP
    GL_TRIANGLE_FAN,              // D3DPT_TRIANGLEFAN
};
static_assert(std::size(kPrimitiveModes) == D3DPT_TRIANGLEFAN + 1);

// Indexed by D3DFILLMODE.
const GLenum kPolygonModes[] = {
    GL_FILL,                      // (no value 0; also out-of-range values)
    GL_POINT,                     // D3DFILL_POINT
    GL_LINE,                      // D3DFILL_WIREFRAME
    GL_FILL,                      // D3DFILL_SOLID
};
static_assert(std::size(kPolygonModes) == D3DFILL_SOLID + 1);

// Direct3D's little-endian packed texels match GL's *_REV packed types with BGRA order.
const TextureFormat kTextureFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, GL_RGBA8},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, GL_RGBA8},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, GL_RGB565},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, GL_RGB5_A1},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, GL_RGB5_A1},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, GL_RGBA4},
    {D3DFMT_X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, GL_RGBA4},
    // A8 reads black with its alpha; L8 and A8L8 replicate luminance into red, green and blue.
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, true, GL_RGBA8},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, GL_RGBA8},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, true, GL_RGBA8},
};

}  // namespace

GLenum BlendFactor(DWORD blend) { return Lookup(kBlendFactors, blend); }
GLenum BlendEquation(DWORD blendOp) { return Lookup(kBlendEquations, blendOp); }
GLenum CompareFunc(DWORD cmp) { return Lookup(kCompareFuncs, cmp); }
GLenum StencilOp(DWORD op) { return Lookup(kStencilOps, op); }
GLenum AddressMode(DWORD address, Profile profile) {
    const GLenum mode = Lookup(kAddressModes, address);
    if (profile == Profile::Es3 && (mode == GL_CLAMP_TO_BORDER || mode == GL_MIRROR_CLAMP_TO_EDGE)) {
        return GL_CLAMP_TO_EDGE;
    }
    return mode;
}
GLenum MagFilter(DWORD magFilter) { return Lookup(kMagFilters, magFilter); }
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) { return Lookup(kPrimitiveModes, type); }
GLenum PolygonMode(DWORD fillMode) { return Lookup(kPolygonModes, fillMode); }

GLenum MinFilter(DWORD minFilter, DWORD mipFilter) {
    const bool linear = minFilter >= D3DTEXF_LINEAR && minFilter <= D3DTEXF_GAUSSIANCUBIC;
    const DWORD mip = mipFilter < std::size(kMinFilters) ? mipFilter : D3DTEXF_NONE;
    return kMinFilters[mip][linear ? 1 : 0];
}

const TextureFormat* FindTextureFormat(D3DFORMAT format) {
    for (const TextureFormat& entry : kTextureFormats) {
        if (entry.format == format) return &entry;
    }
    return nullptr;
}

bool DepthFormat(D3DFORMAT format, Profile profile, GLenum* internalFormat, GLenum* attachment) {
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        *internalFormat = GL_DEPTH_COMPONENT16;
        *attachment = GL_DEPTH_ATTACHMENT;
        return true;
    case D3DFMT_D24X8:
        *internalFormat = GL_DEPTH_COMPONENT24;
        *attachment = GL_DEPTH_ATTACHMENT;
        return true;
    case D3DFMT_D32:
        // ES has no 32-bit fixed-point depth; its float depth holds at least as much.
        *internalFormat = profile == Profile::Es3 ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT32;
        *attachment = GL_DEPTH_ATTACHMENT;
        return true;
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D15S1:
        *internalFormat = GL_DEPTH24_STENCIL8;
        *attachment = GL_DEPTH_STENCIL_ATTACHMENT;
        return true;
    default:
        return false;
    }
}

}  // namespace gl
