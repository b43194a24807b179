// PNG files of what a device drew or a generator made (8-bit grey, RGB or RGBA, libpng), for the
// tools that save pictures: trace snapshots, demos, noise frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/picture/argbimage.h"

namespace picture {

// 8-bit RGB from ARGB rows (top row first), alpha dropped.
bool WritePngRgb(const std::filesystem::path& path, const ArgbImage& image);
// 8-bit RGBA from ARGB rows (top row first), for pictures drawn with transparency.
bool WritePngRgba(const std::filesystem::path& path, const ArgbImage& image);
// 8-bit grey from `height` rows of `width` bytes, `rowBytes` apart.
bool WritePngGrey(const std::filesystem::path& path, UINT width, UINT height, const std::uint8_t* pixels,
                  std::size_t rowBytes);

}  // namespace picture
