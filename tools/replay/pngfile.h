// Snapshots as PNG files: 8-bit RGB, alpha dropped (libpng).
#pragma once

#include <filesystem>

#include "platform/d3d8/devicebackend.h"

namespace replay {

bool WritePngRgb(const std::filesystem::path& path, const d3d8::ArgbImage& image);

}  // namespace replay
