// Pictures of the content generator: float RGBA pixels drawn by small helpers (gradients, soft
// discs, value noise, text through FreeType) and encoded as PNG or JPEG.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace datagen {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;

    // Light added and brightness scaled: the alpha stays.
    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b, a}; }
    Colour operator*(float s) const { return {r * s, g * s, b * s, a}; }
    static Colour Lerp(const Colour& x, const Colour& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static Colour Bytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
};

class Picture {
public:
    Picture(int width, int height, Colour fill = {0, 0, 0, 1});

    int Width() const { return width; }
    int Height() const { return height; }
    Colour& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Colour& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Sets every pixel from its centre in 0..1 coordinates (u right, v down).
    void Paint(const std::function<Colour(float u, float v)>& f);
    // Lays `colour` over the pixel with the given coverage (0..1).
    void Blend(int x, int y, const Colour& colour, float coverage);
    // Adds `colour` times a soft round falloff of the given radius, in pixels.
    void AddGlow(float cx, float cy, float radius, const Colour& colour);

    // 8-bit encodings, rounded and clamped.
    bool SaveJpeg(const std::string& path, int quality = 92) const;
    bool SavePng(const std::string& path, bool withAlpha) const;
    bool SaveGreyPng(const std::string& path) const;  // the red channel

private:
    int width, height;
    std::vector<Colour> pixels;
};

float SmoothStep(float edge0, float edge1, float x);
// A value in 0..1 spread evenly over indices, the same for the same index and seed.
float HashUnit(std::uint32_t index, std::uint32_t seed);
// Value noise in 0..1 that repeats every `period` units in x and y, summed over octaves.
float TileableNoise(float x, float y, int period, int octaves, std::uint32_t seed);

// A FreeType face of one of the system's fonts, for drawing text into pictures and for glyph
// outlines.
class Font {
public:
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width in pixels of `text` at `pixelSize`, with the horizontal stretch `xScale`.
    float Measure(const std::string& text, float pixelSize, float xScale = 1) const;
    // Draws `text` centred on cx with its baseline at y.
    void Draw(Picture& picture, const std::string& text, float pixelSize, float cx, float baseline,
              const Colour& colour, float xScale = 1) const;

    struct Handle;
    Handle& Get() const { return *handle; }

private:
    std::unique_ptr<Handle> handle;
};

}  // namespace datagen
