// PNG writing with libpng.
#include "tools/replay/pngfile.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace replay {

// Writes an image to disk row by row through libpng, converting each packed pixel to three bytes.
// Returns false if the file cannot be opened, if libpng reports an error or if closing fails; a
// failure after opening can leave a partial file behind.
bool WritePngRgb(const std::filesystem::path& path, const d3d8::ArgbImage& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // Made before setjmp: a libpng error must not jump over a constructed object.
    std::vector<png_byte> row(std::size_t{image.width} * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 at first; a later libpng error jumps back here with another value and lands
    // in the same cleanup. The null test comes first because png_jmpbuf needs a valid png.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) {
            // Alpha is in the top byte and is dropped by the casts: 0x80FF4000 becomes FF, 40, 00.
            const DWORD p = image.pixels[std::size_t{y} * image.width + x];
            row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

}  // namespace replay
