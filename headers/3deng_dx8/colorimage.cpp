// Colour images from noise fields, and the show's noise image recipe.
#include "headers/3deng_dx8/colorimage.h"
#include "headers/3deng_dx8/noise_parallel.h"

#include <bit>
#include <cstring>

// Turns noise fields into packed-colour images. FromField derives the image size, has Allocate
// replace the old pixels, then blends two colours by each sample through LerpPacked.
// MakeShowNoiseImage runs that chain on two temporary fields, the second of which distorts the
// first before it is coloured. Allocate computes every size from the two log2 values, so width and
// height are powers of two by construction.
void ColorImage::Allocate(int log2Width_, int log2Height_, int depth_, float tag_) {
    Release();
    log2Width = static_cast<std::uint8_t>(log2Width_);
    log2Height = static_cast<std::uint8_t>(log2Height_);
    width = 1 << log2Width;
    height = 1 << log2Height;
    sliceSize = width * height;
    depth = static_cast<std::uint16_t>(depth_);
    count = static_cast<std::uint32_t>(sliceSize) * depth;
    tag = tag_;
    pixels.reset(new PackedColor[count]);
    std::memset(pixels.get(), 255, static_cast<std::size_t>(count) * sizeof(PackedColor));
}

void ColorImage::Release() { pixels.reset(); }

void ColorImage::FromField(const NoiseField& field, PackedColor colourHigh, PackedColor colourLow) {
    // trunc(log2(n)) for a positive integer n.
    const int log2W = std::bit_width(static_cast<std::uint32_t>(field.width)) - 1;
    // A height of 100 has bit_width 7, so log2H is 6 and the image is 64 high; 128 stays 128.
    const int log2H = std::bit_width(static_cast<std::uint32_t>(field.height)) - 1;
    Allocate(log2W, log2H, field.depth, field.tag);
    // Pixel i depends on sample i alone, so the parts write separate ranges and need no locking.
    RunInParts(kNoiseThreads, count, [&](int, std::ptrdiff_t begin, std::ptrdiff_t end) {
        for (std::ptrdiff_t i = begin; i < end; ++i) pixels[i] = LerpPacked(colourHigh, colourLow, field.data[i]);
    });
}

PackedColor LerpPacked(PackedColor colourHigh, PackedColor colourLow, float t) {
    PackedColor result = 0;
    for (int shift = 0; shift < 32; shift += 8) {  // blue, green, red, alpha
        const float high = static_cast<float>((colourHigh >> shift) & 0xFF);
        const float low = static_cast<float>((colourLow >> shift) & 0xFF);
        const int channel = static_cast<int>(low + t * (high - low));
        // With high 255, low 0 and t 1.5 the channel is 382 (0x17E); the mask keeps 0x7E, which is
        // 126.
        result |= (static_cast<PackedColor>(channel) & 0xFF) << shift;
    }
    return result;
}

ColorImage MakeShowNoiseImage(const NoiseGenerators& generators) {
    const NoiseTables tables;

    NoiseField value;
    value.Allocate(128, 128, 200, 25.0f);
    generators.valueNoise(value, 2.0f, 3.0f, 2.0f, 0.85f, 1.0f);
    value.ClampRange(1.0f, 0.5f);
    value.Normalise();

    NoiseField ridged;
    ridged.Allocate(128, 128, 200, 25.0f);
    generators.ridgedNoise(tables, ridged, 2.0f, 8.0f, 2.0f, 0.7f, 1.0f);

    value.Distort(ridged, 0.1f, 0.1f, 0.1f);
    ridged.Release();

    ColorImage image;
    // Both colours have alpha 255, so the blend leaves alpha at 255 and the sample moves only the
    // grey level.
    image.FromField(value, 0xFFFFFFFFu, 0xFF000000u);
    value.Release();
    return image;
}
