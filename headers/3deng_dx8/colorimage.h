// Colour images made from noise fields: a stack of power-of-two ARGB slices, one pixel per sample,
// blending two colours by the sample value. Also the CPU part of the show's animated noise texture.
#pragma once

#include "headers/3deng_dx8/mathtypes.h"
#include "headers/3deng_dx8/noise.h"

#include <cstdint>
#include <memory>

struct ColorImage {
    std::uint8_t log2Width = 0;
    std::uint8_t log2Height = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t sliceSize = 0;
    std::uint32_t count = 0;
    float tag = 0;  // copied from the field it was made from
    std::uint16_t depth = 0;
    std::unique_ptr<PackedColor[]> pixels;  // pixel (x, y, slice) at x + width*y + sliceSize*slice; null when released

    // Releases any previous pixels; every new pixel is opaque white (0xFFFFFFFF).
    void Allocate(int log2Width, int log2Height, int depth, float tag);
    void Release();
    // The image takes the largest power-of-two size within the field's slices; samples are read in
    // storage order, pixel i from sample i.
    void FromField(const NoiseField& field, PackedColor colourHigh, PackedColor colourLow);
};

// Per 8-bit channel: trunc(low + t * (high - low)) in floating point; t = 1 gives colourHigh, t = 0
// colourLow. A channel is masked to 8 bits so that t outside 0..1 cannot spill into its neighbour.
PackedColor LerpPacked(PackedColor colourHigh, PackedColor colourLow, float t);

// Steps 1-5 of the show's animated noise texture: noise tables (32768 draws of the shared random
// sequence), clamped and normalised value noise distorted by ridged noise, mapped to grey levels
// (opaque black at 0 to opaque white at 1). 128 x 128 pixels, 200 slices, tag 25.
ColorImage MakeShowNoiseImage(const NoiseGenerators& generators = kFastNoise);
