// JPEG encoding (libjpeg-turbo) for the tools and tests that make pictures: the content
// generator's pictures and the decoder tests' fixtures.
#pragma once

#include <cstdint>
#include <vector>

namespace picture {

// `pixels` holds width * height * components bytes, rows top first; components 3 (RGB) or 1
// (grey). Full-resolution chroma (4:4:4) and the exact integer DCT, so the same pixels always
// give the same bytes. False on any libjpeg error, with `out` left empty.
bool EncodeJpeg(int width, int height, int components, const std::uint8_t* pixels, int quality,
                std::vector<std::uint8_t>* out);

}  // namespace picture
