// Writes frames of the show's noise image as greyscale PNG files, to look at the generated noise.
// Usage: noiseview [output directory] [frame ...]   (default: the current directory, frames 0 50 199)
// Grey is the value that becomes the texture's alpha: black areas are transparent in the show.
#include "headers/3deng_dx8/colorimage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool WriteGreyPng(const std::string& path, const ColorImage& image, int frame) {
    // Made before setjmp: a libpng error must not jump over a constructed object.
    std::vector<png_byte> row(image.width);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const PackedColor* slice = image.pixels.get() + static_cast<std::size_t>(image.sliceSize) * frame;
    for (int y = 0; y < image.height; ++y) {
        // The blue channel: the byte the upload turns into alpha.
        for (int x = 0; x < image.width; ++x) row[x] = static_cast<png_byte>(slice[x + image.width * y] & 0xFF);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string directory = argc > 1 ? argv[1] : ".";
    std::vector<int> frames;
    for (int i = 2; i < argc; ++i) frames.push_back(std::atoi(argv[i]));
    if (frames.empty()) frames = {0, 50, 199};

    const ColorImage image = MakeShowNoiseImage();
    for (int frame : frames) {
        if (frame < 0 || frame >= image.depth) {
            std::fprintf(stderr, "noiseview: no frame %d (0..%d)\n", frame, image.depth - 1);
            return 1;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/noise_frame_%03d.png", frame);
        if (!WriteGreyPng(directory + name, image, frame)) {
            std::fprintf(stderr, "noiseview: cannot write %s%s\n", directory.c_str(), name);
            return 1;
        }
        std::printf("%s%s\n", directory.c_str(), name);
    }
    return 0;
}
