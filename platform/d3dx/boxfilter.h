// Halving filters on ARGB pixels for mip levels, and one level step of D3DXFilterTexture.
#pragma once

#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3dx {

struct ArgbLevel {
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
};

enum class HalvingFilter { Box, Point, None };

// The next mip level (max(w / 2, 1) x max(h / 2, 1)) of `source` with the given filter.
ArgbLevel HalveLevel(const ArgbLevel& source, HalvingFilter filter);

}  // namespace d3dx
