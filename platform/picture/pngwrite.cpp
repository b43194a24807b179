// One libpng writer for both layouts; a row callback fills each output row.
#include "platform/picture/pngwrite.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace picture {
namespace {

using RowFiller = void (*)(const void* source, UINT y, png_byte* row);

// Writes one 8-bit, non-interlaced PNG, asking the callback for one row at a time, top row first.
// The channel count sizes the row buffer and must agree with the colour type, because libpng works
// out from the latter how many bytes to take.
bool WritePng(const std::filesystem::path& path, UINT width, UINT height, int colourType, int channels,
              const void* source, RowFiller fill) {
    // Made before setjmp: a libpng error must not jump over a constructed object.
    std::vector<png_byte> row(std::size_t{width} * channels);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order matters: setjmp needs a live png, so it runs only once both structures exist. A
    // failed creation and a later libpng error share this clean-up.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (UINT y = 0; y < height; ++y) {
        // The same buffer serves every row, so the callback has to overwrite all of it.
        fill(source, y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

// RowFiller is a plain function pointer and its lambdas cannot capture, so the grey layout travels
// through the source pointer in this struct.
struct GreySource {
    UINT width;
    const std::uint8_t* pixels;
    std::size_t rowBytes;
};

// One row of an ArgbImage as R, G, B (and A) bytes.
void ArgbRow(const void* source, UINT y, png_byte* row, bool withAlpha) {
    const auto& image = *static_cast<const ArgbImage*>(source);
    const DWORD* pixels = image.pixels.data() + std::size_t{y} * image.width;
    const int channels = withAlpha ? 4 : 3;
    for (UINT x = 0; x < image.width; ++x) {
        png_byte* out = row + std::size_t{x} * channels;
        // The casts keep the low eight bits: 0x80112233 gives 11 22 33, then 80 when alpha is
        // wanted.
        out[0] = static_cast<png_byte>(pixels[x] >> 16);
        out[1] = static_cast<png_byte>(pixels[x] >> 8);
        out[2] = static_cast<png_byte>(pixels[x]);
        if (withAlpha) out[3] = static_cast<png_byte>(pixels[x] >> 24);
    }
}

}  // namespace

bool WritePngRgb(const std::filesystem::path& path, const ArgbImage& image) {
    // Too few pixels are refused before the file is opened, so an existing file at that path stays
    // untouched.
    if (image.pixels.size() < std::size_t{image.width} * image.height) return false;
    return WritePng(path, image.width, image.height, PNG_COLOR_TYPE_RGB, 3, &image,
                    [](const void* source, UINT y, png_byte* row) { ArgbRow(source, y, row, false); });
}

bool WritePngRgba(const std::filesystem::path& path, const ArgbImage& image) {
    // ArgbRow trusts the dimensions and would read past the end of a shorter vector.
    if (image.pixels.size() < std::size_t{image.width} * image.height) return false;
    return WritePng(path, image.width, image.height, PNG_COLOR_TYPE_RGB_ALPHA, 4, &image,
                    [](const void* source, UINT y, png_byte* row) { ArgbRow(source, y, row, true); });
}

// The bare pointer carries no length, so the caller must guarantee that the last row still has
// `width` readable bytes.
bool WritePngGrey(const std::filesystem::path& path, UINT width, UINT height, const std::uint8_t* pixels,
                  std::size_t rowBytes) {
    // A local is enough, as WritePng has finished with it on return.
    const GreySource source{width, pixels, rowBytes};
    return WritePng(path, width, height, PNG_COLOR_TYPE_GRAY, 1, &source,
                    [](const void* s, UINT y, png_byte* row) {
                        const auto& grey = *static_cast<const GreySource*>(s);
                        // Rows may be padded: with width 5 and rowBytes 8, row 2 starts at byte 16
                        // and bytes 21 to 23 are skipped.
                        const std::uint8_t* from = grey.pixels + y * grey.rowBytes;
                        std::copy(from, from + grey.width, row);
                    });
}

}  // namespace picture
