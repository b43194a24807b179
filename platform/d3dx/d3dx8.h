// The Direct3D 8 helper library as this program uses it: a texture from a JPEG or PNG file and
// box-filtered mip levels. Declared by this project with the platform's names and values.
#pragma once

#include "platform/d3d8/d3d8.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x00040000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;

constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DHRESULT(2905);

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// Loads a JPEG or PNG picture (recognised by its contents) as a MANAGED texture of the
// picture's own size with a full mip chain: X8R8G8B8 for JPEG and opaque PNG, A8R8G8B8 for PNG
// with alpha (an alpha channel or a tRNS chunk). A missing, truncated or corrupt file gives
// D3DXERR_INVALIDDATA and no texture.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* path, IDirect3DTexture8** texture);

// Rebuilds every level below srcLevel (D3DX_DEFAULT = 0) from the one above it. BOX (and
// D3DX_DEFAULT, LINEAR, TRIANGLE, which reduce to it for halving) averages each 2x2 block per
// channel with rounding, (sum + 2) / 4; a side of 1 averages 2x1 or 1x2 blocks, (sum + 1) / 2;
// the odd last column or row of an odd-sized level is not sampled. POINT takes the top-left
// texel of each block; NONE copies the level's top-left corner. The palette is not used.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* texture, const PALETTEENTRY* palette, UINT srcLevel, DWORD filter);
