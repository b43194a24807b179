// Line-by-line noise generators: each sample gathers its own lattice values and interpolates
// them exactly in the defined order. The fast generators in noise_fast.cpp are checked against these.
#include "headers/3deng_dx8/noise_reference.h"

#include <climits>

namespace {

// The C++ remainder keeps the sign of v, so n is added and the remainder taken again: with n = 8,
// -1 gives -1, then 7, and 8 gives 0. n must be positive.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Where a sample lies along one axis: its lattice cell (wrapped) and its fraction within the cell.
struct AxisPosition {
    int cell;
    float t;
};

// `position` is i/N of sample i, accumulated by the caller as 0, 1/N, 2/N, ...
AxisPosition Locate(float position, int cells) {
    // Position 0.375 on 4 cells gives u = 1.5, so cell 1 and fraction 0.5. The fraction is taken
    // from the unwrapped j: if accumulated rounding carries u up to `cells`, the cell wraps to 0
    // and the fraction stays near 0.
    const float u = position * static_cast<float>(cells);
    const int j = static_cast<int>(u);
    return {Wrap(j, cells), u - static_cast<float>(j)};
}

// The curve runs from v1 at t = 0 to v2 at t = 1 (p + q + r + s reduces to v2), while v0 and v3
// only bend it. For 0, 1, 0, 0 at t = 0.5, p = 1, q = -2, r = 0 and s = 1 give 0.625. Regrouping
// the terms could change the rounding and so break the bit-for-bit match with the fast generators.
float Cubic(float v0, float v1, float v2, float v3, float t) {
    const float p = (v3 - v2) - (v0 - v1);
    const float q = (v0 - v1) - p;
    const float r = v2 - v0;
    const float s = v1;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return p * t3 + q * t2 + r * t + s;
}

// Tricubic interpolation of the 4 x 4 x 4 lattice values around the sample: along y, then x, then z.
float ValueSample(const AxisPosition& px, const AxisPosition& py, const AxisPosition& pz, const NoiseOctave& o) {
    float lattice[4][4][4];  // [x][y][z]
    // Index 1 is the sample's own cell, so the fractions run between indices 1 and 2. Cell 0 of 4
    // gathers cells 3, 0, 1, 2, which makes the noise repeat without a seam.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c)
                lattice[a][b][c] = ValueLattice(Wrap(px.cell - 1 + a, o.cellsX), Wrap(py.cell - 1 + b, o.cellsY),
                                                Wrap(pz.cell - 1 + c, o.cellsZ));
    // The passes reduce 64 values to 16, then 4, then 1. Another axis order would round
    // differently.
    float alongY[4][4];  // [x][z]
    for (int a = 0; a < 4; ++a)
        for (int c = 0; c < 4; ++c)
            alongY[a][c] = Cubic(lattice[a][0][c], lattice[a][1][c], lattice[a][2][c], lattice[a][3][c], py.t);
    float alongX[4];
    for (int c = 0; c < 4; ++c) alongX[c] = Cubic(alongY[0][c], alongY[1][c], alongY[2][c], alongY[3][c], px.t);
    return Cubic(alongX[0], alongX[1], alongX[2], alongX[3], pz.t);
}

// Rises from 0 to 1 with zero slope at both ends, so blending shows no crease at cell borders; t =
// 0.5 gives 4 * 0.125 = 0.5.
float Fade(float t) { return ((6.0f * t - 15.0f) * t + 10.0f) * (t * t * t); }

// Gives exactly a at w = 0; at w = 1 rounding may leave it slightly off b. The form a + w * (b -
// a) is part of the defined result.
float Lerp(float a, float b, float w) { return a + w * (b - a); }

// The dot product of a corner's gradient with the offset from that corner to the sample.
float Corner(const NoiseTables& tables, int x, int y, int z, float ox, float oy, float oz) {
    const Vector3& g = tables.gradients[tables.GradientIndex(x, y, z)];
    return g.x * ox + g.y * oy + g.z * oz;
}

// Blends the contributions of the cell's eight corners along z, then y, then x. On a lattice point
// all fractions are 0, so only the first corner counts, and its zero offset makes the result 0.
float GradientSample(const NoiseTables& tables, const AxisPosition& px, const AxisPosition& py,
                     const AxisPosition& pz, const NoiseOctave& o) {
    const int x0 = px.cell, y0 = py.cell, z0 = pz.cell;
    // Locate has already wrapped the cell, so only the step past the last one needs handling. With
    // a single cell both corners are the same.
    const int x1 = x0 + 1 == o.cellsX ? 0 : x0 + 1;
    const int y1 = y0 + 1 == o.cellsY ? 0 : y0 + 1;
    const int z1 = z0 + 1 == o.cellsZ ? 0 : z0 + 1;
    const float tx = px.t, ty = py.t, tz = pz.t;
    // The digits stand for x, y and z, 1 being the far corner. Offsets to far corners are t - 1: a
    // fraction of 0.25 is 0.25 from the near corner and -0.75 from the far one.
    const float n000 = Corner(tables, x0, y0, z0, tx, ty, tz);
    const float n001 = Corner(tables, x0, y0, z1, tx, ty, tz - 1.0f);
    const float n010 = Corner(tables, x0, y1, z0, tx, ty - 1.0f, tz);
    const float n011 = Corner(tables, x0, y1, z1, tx, ty - 1.0f, tz - 1.0f);
    const float n100 = Corner(tables, x1, y0, z0, tx - 1.0f, ty, tz);
    const float n101 = Corner(tables, x1, y0, z1, tx - 1.0f, ty, tz - 1.0f);
    const float n110 = Corner(tables, x1, y1, z0, tx - 1.0f, ty - 1.0f, tz);
    const float n111 = Corner(tables, x1, y1, z1, tx - 1.0f, ty - 1.0f, tz - 1.0f);
    const float fz = Fade(tz);
    const float n00 = Lerp(n000, n001, fz);
    const float n01 = Lerp(n010, n011, fz);
    const float n10 = Lerp(n100, n101, fz);
    const float n11 = Lerp(n110, n111, fz);
    const float fy = Fade(ty);
    const float n0 = Lerp(n00, n01, fy);
    const float n1 = Lerp(n10, n11, fy);
    return Lerp(n0, n1, Fade(tx));
}

// Overwrites every sample of the layer, so SumOctaves can reuse one layer without clearing it.
template <class Sample>
void FillOctave(NoiseField& layer, const NoiseOctave& octave, Sample sample) {
    // Positions are built by repeated addition, not as x * step: for sizes that are not powers of
    // two the two can differ in the last bits, and the accumulated values are the defined ones.
    const float stepX = 1.0f / static_cast<float>(layer.width);
    const float stepY = 1.0f / static_cast<float>(layer.height);
    const float stepZ = 1.0f / static_cast<float>(layer.depth);
    float pz = 0.0f;
    for (int z = 0; z < layer.depth; ++z, pz += stepZ) {
        const AxisPosition az = Locate(pz, octave.cellsZ);
        float py = 0.0f;
        for (int y = 0; y < layer.height; ++y, py += stepY) {
            const AxisPosition ay = Locate(py, octave.cellsY);
            float px = 0.0f;
            for (int x = 0; x < layer.width; ++x, px += stepX)
                layer.At(x, y, z) = sample(Locate(px, octave.cellsX), ay, az, octave);
        }
    }
}

// Each octave is normalised by itself, then ridged if asked, and only then weighted into the sum.
// The field is zeroed first because the octaves are added onto it.
template <class Sample>
void SumOctaves(NoiseField& field, const std::vector<NoiseOctave>& octaves, bool ridge, Sample sample) {
    NoiseField layer;
    layer.Allocate(field.width, field.height, field.depth, field.tag);
    field.Zero();
    for (const NoiseOctave& octave : octaves) {
        FillOctave(layer, octave, sample);
        layer.Normalise();
        if (ridge) layer.Ridge();
        // One flat index serves both arrays because the layer was allocated with the field's
        // dimensions.
        for (std::uint32_t k = 0; k < field.count; ++k) field.data[k] += octave.weight * layer.data[k];
    }
    field.Normalise();
    layer.Release();
}

}  // namespace

void GenerateValueNoiseReference(NoiseField& field, float baseExponent, float topExponent, float lacunarity,
                                 float falloff, float depthScale) {
    SumOctaves(field, PlanOctaves(field, baseExponent, topExponent, lacunarity, falloff, depthScale, INT_MAX), false,
               ValueSample);
}

void GenerateRidgedNoiseReference(const NoiseTables& tables, NoiseField& field, float baseExponent,
                                  float topExponent, float lacunarity, float falloff, float depthScale) {
    // The cell limit is kMaxCells here because the corners look up gradients in the tables; value
    // noise uses no tables and passes INT_MAX.
    const auto octaves =
        PlanOctaves(field, baseExponent, topExponent, lacunarity, falloff, depthScale, NoiseTables::kMaxCells);
    // The lambda binds the tables so that the sampler takes the same arguments as ValueSample.
    // Capturing by reference is enough, as SumOctaves finishes before this function returns.
    SumOctaves(field, octaves, true,
               [&tables](const AxisPosition& px, const AxisPosition& py, const AxisPosition& pz,
                         const NoiseOctave& o) { return GradientSample(tables, px, py, pz, o); });
}

// The extern declaration in the header gives this const object external linkage; without that
// include it would be local to this file.
const NoiseGenerators kReferenceNoise = {GenerateValueNoiseReference, GenerateRidgedNoiseReference};
