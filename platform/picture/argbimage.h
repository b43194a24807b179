// A picture in memory: width x height 32-bit ARGB pixels (0xAARRGGBB), row 0 at the top. What
// the device reads back, the D3DX stand-in decodes and filters, and the tools write as files.
#pragma once

#include <vector>

#include "platform/win32/win32types.h"

namespace picture {

struct ArgbImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
};

}  // namespace picture
