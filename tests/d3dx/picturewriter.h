// Test pictures made on the spot with libpng and libjpeg, so no binary fixture is committed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0, height = 0;
    int colourType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> samples;  // rows packed as PNG stores them (16-bit big-endian)
    std::vector<std::uint8_t> palette;  // r, g, b triples
    std::vector<std::uint8_t> trns;     // palette alphas
};

inline PngPicture Png(int width, int height, int colourType, int bitDepth, bool interlaced,
                   std::vector<std::uint8_t> samples, std::vector<std::uint8_t> palette = {},
                   std::vector<std::uint8_t> trns = {}) {
    return {width, height, colourType, bitDepth, interlaced, std::move(samples), std::move(palette), std::move(trns)};
}

std::vector<std::uint8_t> EncodePng(const PngPicture& picture);

// rgb: width * height * components bytes; components 3 (RGB) or 1 (grey). 4:4:4 sampling.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& rgb,
                                     int quality = 100);

// Writes bytes to a file in a fresh temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// CRC-32 as PNG chunks use it.
std::uint32_t PngCrc(const std::uint8_t* data, std::size_t size);
