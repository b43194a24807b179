// Texel packing for the formats the stand-in supports (little-endian storage as in Direct3D).
#include "platform/d3d8/pixelformat.h"

#include <cstring>

namespace d3d8 {
namespace {

// Converts texels and rows between the supported colour formats and 32-bit ARGB, and answers
// questions about formats. The 16-bit RGB formats share one path driven by a table of channel
// widths, while the others are handled case by case. Reading widens narrow channels to 8 bits and
// writing cuts them back. Nothing keeps state, and unsupported formats read as 0 and write
// nothing.
DWORD Widen(DWORD value, int bits) {
    if (bits == 8) return value;
    // One bit needs its own case, as the shifts below would turn 1 into 0xC0 instead of 0xFF.
    if (bits == 1) return value ? 0xFF : 0;
    DWORD wide = value << (8 - bits);
    // Repeating the top bits in the gap maps full scale to full scale: 5-bit 31 gives 248 | 7 =
    // 255, and 16 gives 128 | 4 = 132.
    return wide | (wide >> bits);
}

// Drops the low bits without rounding: 0x87 in 5 bits is 16. A value produced by Widen therefore
// returns to its original bits.
DWORD Channel(DWORD argb, int shift, int bits) { return ((argb >> shift) & 0xFF) >> (8 - bits); }

DWORD Load16(const BYTE* p) { return static_cast<DWORD>(p[0] | (p[1] << 8)); }
void Store16(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
// The copy lets the texel pointer be unaligned.
DWORD Load32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

// Does not mask, so each channel must already be within 0 to 255.
DWORD Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// A 16-bit RGB layout: bits of alpha, red, green, blue from the top.
struct Layout16 {
    int a, r, g, b;
};

// False sends the caller on to its own switch. X formats have alpha width 0, which makes them read
// as opaque.
bool Layout16For(D3DFORMAT format, Layout16* layout) {
    switch (format) {
        case D3DFMT_R5G6B5: *layout = {0, 5, 6, 5}; return true;
        case D3DFMT_X1R5G5B5: *layout = {0, 5, 5, 5}; return true;
        case D3DFMT_A1R5G5B5: *layout = {1, 5, 5, 5}; return true;
        case D3DFMT_A4R4G4B4: *layout = {4, 4, 4, 4}; return true;
        case D3DFMT_X4R4G4B4: *layout = {0, 4, 4, 4}; return true;
        default: return false;
    }
}

DWORD Read16(const Layout16& l, DWORD v) {
    // Channels are stacked from blue at bit 0. For 5-6-5 the shifts are 5 for green, 11 for red
    // and 16 for alpha.
    const int bShift = 0, gShift = l.b, rShift = l.b + l.g, aShift = l.b + l.g + l.r;
    const DWORD a = l.a ? Widen((v >> aShift) & ((1u << l.a) - 1), l.a) : 0xFF;
    return Argb(a, Widen((v >> rShift) & ((1u << l.r) - 1), l.r), Widen((v >> gShift) & ((1u << l.g) - 1), l.g),
                Widen((v >> bShift) & ((1u << l.b) - 1), l.b));
}

DWORD Write16(const Layout16& l, DWORD argb) {
    const int gShift = l.b, rShift = l.b + l.g, aShift = l.b + l.g + l.r;
    DWORD v = Channel(argb, 0, l.b) | (Channel(argb, 8, l.g) << gShift) | (Channel(argb, 16, l.r) << rShift);
    // Unused X bits are written as ones, as Direct3D's own converters do.
    const int xBits = 16 - aShift;
    // X1R5G5B5 has one spare bit and gets 0x8000; R5G6B5 has none, so the mask is 0.
    v |= l.a ? Channel(argb, 24, l.a) << aShift : ((1u << xBits) - 1) << aShift;
    return v;
}

}  // namespace

// Returns 0 for an unknown format, so sizes and pitches computed from it become 0 too. Having a
// size does not make a format convertible: R8G8B8, P8 and the depth formats have no texel reader.
UINT BytesPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4: return 4;
        case D3DFMT_R8G8B8: return 3;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8L8:
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1: return 2;
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_P8: return 1;
        default: return 0;
    }
}

bool IsTextureFormat(D3DFORMAT format) {
    Layout16 unused;
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8 || format == D3DFMT_L8 ||
           format == D3DFMT_A8L8 || Layout16For(format, &unused);
}

bool IsRenderTargetFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24X8 || format == D3DFMT_D24S8 || format == D3DFMT_D32;
}

// Also true for D15S1 and D24X4S4, which IsDepthFormat does not accept, so one answer does not
// imply the other.
bool HasStencil(D3DFORMAT format) {
    return format == D3DFMT_D24S8 || format == D3DFMT_D15S1 || format == D3DFMT_D24X4S4;
}

bool HasAlpha(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4 ||
           format == D3DFMT_A8 || format == D3DFMT_A8L8;
}

DWORD ReadPixelArgb(D3DFORMAT format, const BYTE* texel) {
    Layout16 layout;
    if (Layout16For(format, &layout)) return Read16(layout, Load16(texel));
    switch (format) {
        case D3DFMT_A8R8G8B8: return Load32(texel);
        // The X byte may hold anything, so alpha is forced to opaque.
        case D3DFMT_X8R8G8B8: return Load32(texel) | 0xFF000000u;
        case D3DFMT_A8: return static_cast<DWORD>(texel[0]) << 24;
        case D3DFMT_L8: return Argb(0xFF, texel[0], texel[0], texel[0]);
        // Luminance is the low byte and alpha the high one, matching the write side.
        case D3DFMT_A8L8: return Argb(texel[1], texel[0], texel[0], texel[0]);
        default: return 0;
    }
}

void WritePixelArgb(D3DFORMAT format, BYTE* texel, DWORD argb) {
    Layout16 layout;
    if (Layout16For(format, &layout)) return Store16(texel, Write16(layout, argb));
    // Luminance from the green channel alone would bias colours; use the rounded mean.
    const DWORD r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Adding 1 before dividing rounds to nearest: a sum of 32 gives 11 and 31 gives 10. The
    // largest sum, 765, gives 255 and fits the byte.
    const BYTE luminance = static_cast<BYTE>((r + g + b + 1) / 3);
    switch (format) {
        case D3DFMT_A8R8G8B8: Store32(texel, argb); break;
        case D3DFMT_X8R8G8B8: Store32(texel, argb | 0xFF000000u); break;
        case D3DFMT_A8: texel[0] = static_cast<BYTE>(argb >> 24); break;
        case D3DFMT_L8: texel[0] = luminance; break;
        case D3DFMT_A8L8:
            texel[0] = luminance;
            texel[1] = static_cast<BYTE>(argb >> 24);
            break;
        default: break;
    }
}

void RowToArgb(D3DFORMAT format, const BYTE* row, DWORD* argb, UINT count) {
    const UINT bpp = BytesPerPixel(format);
    // An unsupported format has a step of 0 and fills argb with zeros.
    for (UINT i = 0; i < count; ++i) argb[i] = ReadPixelArgb(format, row + i * bpp);
}

void RowFromArgb(D3DFORMAT format, const DWORD* argb, BYTE* row, UINT count) {
    const UINT bpp = BytesPerPixel(format);
    // Touches count texels, leaving bytes beyond them as they were.
    for (UINT i = 0; i < count; ++i) WritePixelArgb(format, row + i * bpp, argb[i]);
}

}  // namespace d3d8
