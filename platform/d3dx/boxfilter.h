// Halving filters on ARGB pixels for mip levels, and one level step of D3DXFilterTexture.
#pragma once

#include <vector>

#include "platform/d3d8/d3d8.h"
#include "platform/picture/argbimage.h"

namespace d3dx {

enum class HalvingFilter { Box, Point, None };

// The next mip level (max(w / 2, 1) x max(h / 2, 1)) of `source` with the given filter.
picture::ArgbImage HalveLevel(const picture::ArgbImage& source, HalvingFilter filter);

}  // namespace d3dx
