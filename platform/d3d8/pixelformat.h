// Pixel formats of the device stand-in: sizes, classes, and conversion of texels to and from
// 32-bit ARGB (0xAARRGGBB). Shared by the device model, the backends and D3DX,
// which needs nothing else of the device.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

// Bytes per pixel of a colour or depth format; 0 for a format the stand-in does not know.
UINT BytesPerPixel(D3DFORMAT format);

// Colour formats a texture may have here: A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5,
// A4R4G4B4, X4R4G4B4, A8, L8, A8L8.
bool IsTextureFormat(D3DFORMAT format);
// Colour formats a back buffer or render target may have: the 32- and 16-bit RGB formats.
bool IsRenderTargetFormat(D3DFORMAT format);
// D16, D24X8, D24S8, D32 (the depth formats the stand-in offers).
bool IsDepthFormat(D3DFORMAT format);
bool HasStencil(D3DFORMAT format);
bool HasAlpha(D3DFORMAT format);

// One texel to ARGB: channels widened by repeating their high bits, so a full channel reads
// 0xFF; formats without alpha read alpha 0xFF, A8 reads black with its alpha.
DWORD ReadPixelArgb(D3DFORMAT format, const BYTE* texel);
// ARGB to one texel: channels narrowed by dropping their low bits.
void WritePixelArgb(D3DFORMAT format, BYTE* texel, DWORD argb);

void RowToArgb(D3DFORMAT format, const BYTE* row, DWORD* argb, UINT count);
void RowFromArgb(D3DFORMAT format, const DWORD* argb, BYTE* row, UINT count);

}  // namespace d3d8
