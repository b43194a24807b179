/*
 * Paints pictures in floating-point colour and saves them as JPEG or PNG. Drawing works on the
 * pixel array in place, and values may pass 1 there, since clamping to bytes waits until a save.
 * The noise functions draw on an integer hash instead of a random generator, so equal arguments
 * give equal results in whatever order they are called. Font renders glyphs through FreeType and
 * lays them down with Blend; its size and transform settings live in the shared face, so each call
 * sets what it needs.
 */
#include "tools/datagen/picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/picture/jpegwrite.h"
#include "platform/picture/pngwrite.h"
#include "tools/datagen/fonthandle.h"

namespace datagen {
namespace {

// Clamps before scaling, so overbright colours saturate instead of wrapping round; 0.5 becomes
// 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Relies on unsigned arithmetic wrapping at 32 bits. The shifts fold high bits into the low ones,
// which are the bits the callers keep.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int y, int period, std::uint32_t seed) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 8,
    // -1 becomes 7 and 8 becomes 0.
    const auto wrap = [period](int i) { return static_cast<std::uint32_t>(((i % period) + period) % period); };
    return float(Hash(wrap(x), wrap(y), seed) & 0xFFFF) / 65535.0f;
}

}  // namespace

Picture::Picture(int width_, int height_, Colour fill)
    : width(width_), height(height_), pixels(static_cast<std::size_t>(width_) * height_, fill) {}

// Calls f at pixel centres, in fractions of the picture: in one 4 pixels wide, the first column
// gets 0.125.
void Picture::Paint(const std::function<Colour(float, float)>& f) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) At(x, y) = f((x + 0.5f) / width, (y + 0.5f) / height);
}

void Picture::Blend(int x, int y, const Colour& colour, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
    Colour& p = At(x, y);
    p = Colour::Lerp(p, colour, std::min(coverage, 1.0f));
}

// Adds light instead of covering what is there, so overlapping glows build up. Strength falls with
// the square of the distance left to the edge: a quarter at half the radius. A glow wholly outside
// the picture gives an empty range.
void Picture::AddGlow(float cx, float cy, float radius, const Colour& colour) {
    const int x0 = std::max(0, int(cx - radius)), x1 = std::min(width - 1, int(cx + radius) + 1);
    const int y0 = std::max(0, int(cy - radius)), y1 = std::min(height - 1, int(cy + radius) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d >= 1) continue;
            const float k = (1 - d) * (1 - d);
            At(x, y) = At(x, y) + colour * k;
        }
}

bool Picture::SaveJpeg(const std::string& path, int quality) const {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const Colour& c : pixels) rgb.insert(rgb.end(), {ToByte(c.r), ToByte(c.g), ToByte(c.b)});
    std::vector<std::uint8_t> bytes;
    // Encoding comes before opening, so a failure here leaves an existing file untouched.
    if (!picture::EncodeJpeg(width, height, 3, rgb.data(), quality, &bytes)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the test so that it happens even after a short write; it can also
    // report a write error of its own.
    return std::fclose(file) == 0 && written;
}

bool Picture::SavePng(const std::string& path, bool withAlpha) const {
    picture::ArgbImage image;
    image.width = static_cast<UINT>(width);
    image.height = static_cast<UINT>(height);
    // Each byte is widened to DWORD before shifting, which keeps the top one out of a signed int's
    // sign bit. Opaque red packs to 0xFFFF0000.
    for (const Colour& c : pixels)
        image.pixels.push_back(DWORD{ToByte(c.a)} << 24 | DWORD{ToByte(c.r)} << 16 | DWORD{ToByte(c.g)} << 8 |
                               ToByte(c.b));
    return withAlpha ? picture::WritePngRgba(path, image) : picture::WritePngRgb(path, image);
}

// Takes the grey level from red alone; the other channels are ignored.
bool Picture::SaveGreyPng(const std::string& path) const {
    std::vector<std::uint8_t> grey;
    grey.reserve(pixels.size());
    for (const Colour& c : pixels) grey.push_back(ToByte(c.r));
    return picture::WritePngGrey(path, static_cast<UINT>(width), static_cast<UINT>(height), grey.data(),
                              static_cast<std::size_t>(width));
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// 24 bits are as many as a float holds exactly, so the result spans 0 to 1, both included.
float HashUnit(std::uint32_t index, std::uint32_t seed) { return float(Hash(index, 0, seed) & 0xFFFFFF) / 16777215.0f; }

// x and y count lattice cells, and the pattern repeats every `period` of them. At least one octave
// is needed, as the sum is divided by the total weight.
float TileableNoise(float x, float y, int period, int octaves, std::uint32_t seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        const int xi = int(std::floor(x)), yi = int(std::floor(y));
        const float fx = SmoothStep(0, 1, x - float(xi)), fy = SmoothStep(0, 1, y - float(yi));
        const float top = Lattice(xi, yi, period, seed) * (1 - fx) + Lattice(xi + 1, yi, period, seed) * fx;
        const float bottom = Lattice(xi, yi + 1, period, seed) * (1 - fx) + Lattice(xi + 1, yi + 1, period, seed) * fx;
        sum += amplitude * (top * (1 - fy) + bottom * fy);
        total += amplitude;
        amplitude *= 0.5f;
        // Period doubles along with the coordinates, so finer octaves repeat at the same place:
        // with period 8, x = 8 becomes 16 in the second octave and wraps to 0 there too. The new
        // seed keeps octaves from echoing each other.
        x *= 2, y *= 2, period *= 2, seed += 101;
    }
    return sum / total;
}

Font::Font(const std::string& path) : handle(std::make_unique<Handle>()) {
    if (FT_Init_FreeType(&handle->library) != 0) throw std::runtime_error("FreeType did not start");
    if (FT_New_Face(handle->library, path.c_str(), 0, &handle->face) != 0)
        throw std::runtime_error("cannot open font " + path);
}

Font::~Font() = default;

// Advances come in 64ths of a pixel. The size is cut to whole pixels, and a glyph that fails to
// load adds no width, matching Draw.
float Font::Measure(const std::string& text, float pixelSize, float xScale) const {
    FT_Set_Pixel_Sizes(handle->face, 0, static_cast<FT_UInt>(pixelSize));
    float width = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(handle->face, c, FT_LOAD_DEFAULT) != 0) continue;
        width += float(handle->face->glyph->advance.x) / 64.0f * xScale;
    }
    return width;
}

void Font::Draw(Picture& picture, const std::string& text, float pixelSize, float cx, float baseline,
                const Colour& colour, float xScale) const {
    FT_Face face = handle->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // The matrix is in 16.16 fixed point, where 0x10000 is 1, so the stretch is horizontal only.
    FT_Matrix stretch{static_cast<FT_Fixed>(xScale * 65536.0f), 0, 0, 0x10000};
    // Measured before the stretch is set on the face; FreeType would otherwise apply it to the
    // advances and xScale would count twice.
    FT_Vector pen{static_cast<FT_Pos>((cx - Measure(text, pixelSize, xScale) / 2) * 64.0f), 0};
    for (unsigned char c : text) {
        FT_Set_Transform(face, &stretch, &pen);
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const float coverage = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
                // The pen went in with the transform, so bitmap_left already includes it.
                // bitmap_top counts upwards from the baseline while rows count down: baseline 50
                // and top 12 put the first row at y = 38.
                picture.Blend(g->bitmap_left + int(col), int(baseline) - g->bitmap_top + int(row), colour, coverage);
            }
        // This advance has already been stretched by the transform.
        pen.x += g->advance.x;
    }
    // The face outlives this call, so a transform left on it would distort the next Measure.
    FT_Set_Transform(face, nullptr, nullptr);
}

}  // namespace datagen
