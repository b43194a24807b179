// Writes frames of the show's noise image as greyscale PNG files, to look at the generated noise.
// Usage: noiseview [output directory] [frame ...]   (default: the current directory, frames 0 50 199)
// Grey is the value that becomes the texture's alpha: black areas are transparent in the show.
#include "headers/3deng_dx8/colorimage.h"

#include "platform/picture/pngwrite.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool WriteGreyPng(const std::string& path, const ColorImage& image, int frame) {
    // The blue channel: the byte the upload turns into alpha.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(image.sliceSize));
    const PackedColor* slice = image.pixels.get() + static_cast<std::size_t>(image.sliceSize) * frame;
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(slice[i] & 0xFF);
    return picture::WritePngGrey(path, image.width, image.height, grey.data(), image.width);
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
