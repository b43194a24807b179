// ostrel-makeicon FRAME.png LEFT TOP SIDE FOLDER SIZE...: cuts the square of SIDE pixels at
// LEFT, TOP out of a frame of the show and writes it, scaled to each SIZE, as
// FOLDER/<SIZE>x<SIZE>/apps/ostrel.png: the icon theme's layout. Exit code 0, or 1 with the reason.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/imagedecode.h"
#include "platform/picture/pngwrite.h"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
    std::fprintf(stderr, "ostrel-makeicon: %s\n", message.c_str());
    return 1;
}

bool ParseSide(const char* text, UINT& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > long(picture::kMaxPictureSide)) return false;
    value = UINT(parsed);
    return true;
}

// Each output pixel is the mean of the source area it covers, parts of pixels weighted by how
// much of them it covers: the square shrinks by any factor without aliasing or lost rows.
picture::ArgbImage ScaleSquare(const picture::DecodedPicture& frame, UINT left, UINT top, UINT side, UINT size) {
    picture::ArgbImage icon;
    icon.width = icon.height = size;
    icon.pixels.resize(std::size_t(size) * size);
    const double step = double(side) / size;
    for (UINT y = 0; y < size; ++y) {
        for (UINT x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0}, weight = 0;
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            for (UINT sy = UINT(y0); sy < side && sy < y1; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (UINT sx = UINT(x0); sx < side && sx < x1; ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const DWORD p = frame.pixels[std::size_t(top + sy) * frame.width + left + sx];
                    sum[0] += w * ((p >> 16) & 0xFF);
                    sum[1] += w * ((p >> 8) & 0xFF);
                    sum[2] += w * (p & 0xFF);
                    weight += w;
                }
            }
            DWORD packed = 0xFF000000u;
            for (int c = 0; c < 3; ++c) packed |= DWORD(sum[c] / weight + 0.5) << (16 - 8 * c);
            icon.pixels[std::size_t(y) * size + x] = packed;
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    UINT left = 0, top = 0, side = 0;
    if (argc < 7 || !ParseSide(argv[2], left) || !ParseSide(argv[3], top) || !ParseSide(argv[4], side) || side == 0) {
        std::fprintf(stderr, "usage: %s FRAME.png LEFT TOP SIDE FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    std::vector<unsigned char> bytes;
    picture::DecodedPicture frame;
    if (!picture::ReadWholeFile(argv[1], &bytes) || !picture::DecodePicture(bytes.data(), bytes.size(), &frame))
        return Fail(std::string("cannot read the picture ") + argv[1]);
    if (left + side > frame.width || top + side > frame.height)
        return Fail("the square lies outside the " + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + " picture");
    for (int i = 6; i < argc; ++i) {
        UINT size = 0;
        if (!ParseSide(argv[i], size) || size == 0 || size > side) return Fail(std::string("not an icon size: ") + argv[i]);
        const fs::path folder = fs::path(argv[5]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code error;
        fs::create_directories(folder, error);
        if (error || !picture::WritePngRgb(folder / "ostrel.png", ScaleSquare(frame, left, top, side, size)))
            return Fail("cannot write " + (folder / "ostrel.png").string());
    }
    return 0;
}
