// Mip-level filters: the 2x2 box with rounding, point sampling, and the unscaled corner copy.
#include "platform/d3dx/boxfilter.h"

namespace d3dx {
namespace {

// Mean of n ARGB pixels per channel, rounded half up.
DWORD Mean(const DWORD* pixels, UINT n) {
    DWORD result = 0;
    // Each byte is averaged on its own, alpha like the colours, so no colour is weighted by its
    // pixel's alpha.
    for (int shift = 0; shift < 32; shift += 8) {
        DWORD sum = 0;
        for (UINT i = 0; i < n; ++i) sum += (pixels[i] >> shift) & 0xFF;
        // Adding n / 2 first turns truncation into rounding: bytes 1 and 2 give (3 + 1) / 2 = 2.
        // Four bytes of 255 give 1022 / 4 = 255, so a mean never spills into the next channel.
        result |= ((sum + n / 2) / n) << shift;
    }
    return result;
}

// x and y must lie inside the halved level. For a source 5 wide that is x 0 to 1, so columns 0 to
// 3 are read and x0 + 1 stays in range.
DWORD BoxTexel(const picture::ArgbImage& s, UINT x, UINT y) {
    const UINT x0 = s.width > 1 ? 2 * x : 0, y0 = s.height > 1 ? 2 * y : 0;
    const UINT x1 = s.width > 1 ? x0 + 1 : x0, y1 = s.height > 1 ? y0 + 1 : y0;
    DWORD block[4];
    UINT n = 0;
    block[n++] = s.pixels[y0 * s.width + x0];
    // A side of 1 makes both coordinates equal, and the repeat is skipped so that n counts
    // distinct pixels: 4, 2 or, for a 1x1 source, 1.
    if (x1 != x0) block[n++] = s.pixels[y0 * s.width + x1];
    if (y1 != y0) block[n++] = s.pixels[y1 * s.width + x0];
    if (x1 != x0 && y1 != y0) block[n++] = s.pixels[y1 * s.width + x1];
    return Mean(block, n);
}

}  // namespace

picture::ArgbImage HalveLevel(const picture::ArgbImage& source, HalvingFilter filter) {
    picture::ArgbImage level;
    level.width = source.width > 1 ? source.width / 2 : 1;
    level.height = source.height > 1 ? source.height / 2 : 1;
    level.pixels.resize(static_cast<std::size_t>(level.width) * level.height);
    for (UINT y = 0; y < level.height; ++y) {
        for (UINT x = 0; x < level.width; ++x) {
            DWORD& out = level.pixels[static_cast<std::size_t>(y) * level.width + x];
            switch (filter) {
                case HalvingFilter::Box: out = BoxTexel(source, x, y); break;
                case HalvingFilter::Point:
                    out = source.pixels[static_cast<std::size_t>(source.height > 1 ? 2 * y : 0) * source.width +
                                        (source.width > 1 ? 2 * x : 0)];
                    break;
                // The level is never larger than the source, so x and y index it directly.
                case HalvingFilter::None: out = source.pixels[static_cast<std::size_t>(y) * source.width + x]; break;
            }
        }
    }
    return level;
}

}  // namespace d3dx
