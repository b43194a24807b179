// PAM pictures (P7, TUPLTYPE RGB_ALPHA, MAXVAL 255): the side files in which recorded traces
// carry texture contents, read by LoadTexture.
#pragma once

#include <filesystem>
#include <string>

#include "platform/d3d8/model/devicebackend.h"

namespace d3d8::trace {

// Pictures larger than this on either side are refused before pixel memory is allocated.
constexpr UINT kMaxPamSide = 16384;

bool WritePam(const std::filesystem::path& path, const picture::ArgbImage& image);
// Reads an RGB_ALPHA picture with MAXVAL 255; on failure `error` says why.
bool ReadPam(const std::filesystem::path& path, picture::ArgbImage* image, std::string* error);

}  // namespace d3d8::trace
