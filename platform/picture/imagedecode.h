// Decoding of picture files: PNG (libpng) and JPEG (libjpeg-turbo) from bytes in memory into
// 32-bit ARGB pixels. Errors inside the libraries come back as a false result; no
// partial picture is ever returned.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32/win32types.h"

namespace picture {

// Pictures larger than this on either side are refused before any pixel memory is allocated.
constexpr UINT kMaxPictureSide = 16384;

struct DecodedPicture {
    UINT width = 0;
    UINT height = 0;
    bool hasAlpha = false;      // an alpha channel or a transparency chunk (PNG only)
    std::vector<DWORD> pixels;  // ARGB, row 0 at the top; alpha 0xFF where the picture has none
};

enum class PictureKind { Unknown, Png, Jpeg };

PictureKind DetectPicture(const unsigned char* data, std::size_t size);

// Each false on any error, warning of repaired data, or a side beyond kMaxPictureSide.
bool DecodePng(const unsigned char* data, std::size_t size, DecodedPicture* picture);
bool DecodeJpeg(const unsigned char* data, std::size_t size, DecodedPicture* picture);
bool DecodePicture(const unsigned char* data, std::size_t size, DecodedPicture* picture);

// Packs decoder output (B, G, R, A bytes per pixel) into ARGB words; pixels is already sized.
void PackBgra(const unsigned char* bgra, std::vector<DWORD>* pixels);

// The whole file, or false when it cannot be read or is larger than maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes, std::size_t maxBytes = 256u << 20);

}  // namespace picture
