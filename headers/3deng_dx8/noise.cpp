// Noise fields: storage and whole-field operations, the gradient tables, the value-noise lattice
// and the octave schedule shared by the generators (noise_fast.cpp, noise_reference.cpp).
#include "headers/3deng_dx8/noise.h"
#include "headers/3deng_dx8/noise_parallel.h"

#include <bit>
#include <cmath>

namespace {

// Index v wrapped into 0..n-1; the common cases (in range or one size off) avoid the division.
int Wrap(int v, int n) {
    if (static_cast<unsigned>(v) < static_cast<unsigned>(n)) return v;
    if (v >= n && v - n < n) return v - n;
    if (v < 0 && v + n >= 0) return v + n;
    v %= n;
    return v < 0 ? v + n : v;
}

int CellCount(float cells, int maxCells) {
    const int c = cells >= static_cast<float>(maxCells) ? maxCells : static_cast<int>(cells);
    return c < 1 ? 1 : c;
}

}  // namespace

void NoiseField::Allocate(int width_, int height_, int depth_, float tag_) {
    Release();
    width = width_;
    height = height_;
    depth = static_cast<std::uint16_t>(depth_);
    sliceSize = width * height;
    count = static_cast<std::uint32_t>(sliceSize) * depth;
    tag = tag_;
    data.reset(new float[count]);
    rowOffsets.reset(new std::int32_t[height]);
    sliceOffsets.reset(new std::int32_t[depth]);
    for (int y = 0; y < height; ++y) rowOffsets[y] = width * y;
    for (int z = 0; z < depth; ++z) sliceOffsets[z] = sliceSize * z;
}

void NoiseField::Release() {
    data.reset();
    rowOffsets.reset();
    sliceOffsets.reset();
}

void NoiseField::Zero() {
    for (std::uint32_t i = 0; i < count; ++i) data[i] = 0.0f;
}

void NoiseField::ClampRange(float hi, float lo) {
    if (hi > 1.0f) hi = 1.0f;
    if (lo < 0.0f) lo = 0.0f;
    if (hi != 1.0f)
        for (std::uint32_t i = 0; i < count; ++i)
            if (data[i] > hi) data[i] = hi;
    if (lo != 0.0f)
        for (std::uint32_t i = 0; i < count; ++i)
            if (data[i] < lo) data[i] = lo;
}

// The minimum (never above 10) is subtracted; the divisor continues from that minimum and is the
// largest shifted sample if any exceeds it. So for ordinary data the result spans 0..1, while for
// samples spanning 5..6 the divisor is the old minimum and the result spans 0..0.2.
void NoiseField::Normalise() {
    float m = 10.0f;
    for (std::uint32_t i = 0; i < count; ++i)
        if (data[i] < m) m = data[i];
    for (std::uint32_t i = 0; i < count; ++i) data[i] = data[i] - m;
    for (std::uint32_t i = 0; i < count; ++i)
        if (data[i] > m) m = data[i];
    // A zero (or subnormal) divisor would turn the zeros into NaN: the shifted samples stay as they are.
    if (m == 0.0f) return;
    const float inv = 1.0f / m;
    if (!std::isfinite(inv)) return;
    for (std::uint32_t i = 0; i < count; ++i) data[i] = data[i] * inv;
}

void NoiseField::Ridge() {
    for (std::uint32_t i = 0; i < count; ++i) data[i] = std::fabs(data[i] - 0.5f) * 2.0f;
}

void NoiseField::Distort(const NoiseField& source, float ax, float ay, float az) {
    if (source.count != count) return;
    const float sx = ax * static_cast<float>(width);
    const float sy = ay * static_cast<float>(height);
    const float sz = az * static_cast<float>(depth);
    std::unique_ptr<float[]> moved(new float[count]);
    // Slices are independent: each part writes its own slices of the new array.
    RunInParts(kNoiseThreads, depth, [&](int, std::ptrdiff_t z0, std::ptrdiff_t z1) {
        for (int z = static_cast<int>(z0); z < z1; ++z)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int i = x + rowOffsets[y] + sliceOffsets[z];
                    const float s = source.data[i];
                    const int xs = Wrap(static_cast<int>(static_cast<float>(x) + sx * s), width);
                    const int ys = Wrap(static_cast<int>(static_cast<float>(y) + sy * s), height);
                    const int zs = Wrap(static_cast<int>(static_cast<float>(z) + sz * s), depth);
                    moved[i] = data[xs + rowOffsets[ys] + sliceOffsets[zs]];
                }
    });
    data = std::move(moved);
}

NoiseTables::NoiseTables() : hashTable(kHashSize), gradients(kGradientCount) {
    const float s = std::bit_cast<float>(0x38000100u);  // 1/32767
    for (int i = 0; i < kGradientCount; ++i) {
        hashTable[i] = static_cast<std::uint16_t>(RandomInt() % kGradientCount);
        const float x = static_cast<float>(RandomInt() - 16383) * s;
        const float y = static_cast<float>(RandomInt() - 16383) * s;
        const float z = static_cast<float>(RandomInt() - 16383) * s;
        const float length = std::sqrt(x * x + y * y + z * z);
        gradients[i] = Vector3(x / length, y / length, z / length);
    }
    for (int k = 0; k < kHashSize - kGradientCount; ++k) hashTable[kGradientCount + k] = hashTable[k];
}

std::uint32_t NoiseHash(std::uint32_t i) {
    const std::uint32_t m = (i << 13) ^ i;
    return (m * (m * m * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
}

std::uint32_t ShellIndex(std::uint32_t x, std::uint32_t y) {
    return x >= y ? x * x + y : y * y + 2 * y + 2 - x;
}

float ValueLattice(int x, int y, int z) {
    const std::uint32_t h = NoiseHash(NoiseHash(static_cast<std::uint32_t>(z)) +
                                      ShellIndex(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
    // Exact in double and rounded to float once; converting H to float first would round twice.
    return static_cast<float>(1.0 - static_cast<double>(h) / 1073741824.0);
}

std::vector<NoiseOctave> PlanOctaves(const NoiseField& field, float baseExponent, float topExponent,
                                     float lacunarity, float falloff, float depthScale, int maxCells) {
    // Oblong fields get proportionally more cells along their long side.
    const int qx = field.width / field.height, qy = field.height / field.width;
    const int ax = qx > qy ? qx : 1;
    const int ay = qx > qy ? 1 : qy;
    const float count =
        std::log(std::pow(2.0f, topExponent) / std::pow(2.0f, baseExponent)) / std::log(lacunarity) + 1.0f;
    std::vector<NoiseOctave> octaves;
    float f = std::pow(2.0f, baseExponent);
    for (int i = 0; static_cast<float>(i) < count; ++i) {
        octaves.push_back({std::pow(lacunarity, -static_cast<float>(i) * falloff),
                           CellCount(static_cast<float>(ax) * f, maxCells),
                           CellCount(static_cast<float>(ay) * f, maxCells), CellCount(f * depthScale, maxCells)});
        f = f * lacunarity;
    }
    return octaves;
}
