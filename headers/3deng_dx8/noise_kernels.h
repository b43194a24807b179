// Inner loops of the fast noise generators, built once per instruction set (noise_simd.cpp).
// Every lane performs exactly the float operations of the line-by-line generators, in the same
// order, so the results agree bit for bit whatever the lane width.
#pragma once

#include "headers/3deng_dx8/noise.h"

#include <cmath>
#include <cstddef>

namespace noisekernels {

// Per-column input arrays are padded by this many zeros, so that the last (partial) vector of a
// row or span can be loaded whole; only the valid lanes are stored.
constexpr int kMaxLanes = 8;

// Running minimum and maximum of the values a kernel wrote. The minimum starts at 10 as
// NoiseField::Normalise's does; both are updated with its strict comparisons.
struct ValueRange {
    float min = 10.0f;
    float max = -INFINITY;
};

// One row of gradient noise. Corner c has its x offset in bit 2, y in bit 1, z in bit 0 (0 = near
// lattice index, 1 = far); gradient[c][k] holds component k of that corner's gradient per column.
struct RidgedRow {
    const float* gradient[8][3];
    const float* tx;
    const float* txMinus1;
    const float* fadeX;
    float ty, fadeY;
    float tz, fadeZ;
    int count;
    float* out;
};

// A run of value-noise samples that share their x cell: the cubic along x is evaluated per lattice
// z plane (z-1 .. z+2) from its coefficients P, Q, R, S, then the cubic along z.
struct ValueSpan {
    float coefficients[4][4];
    const float* t;  // per column, from the run's first column
    const float* t2;
    const float* t3;
    float tz, tz2, tz3;
    int count;
    float* out;
};

// field = (first ? 0 : field) + weight * L, with L the layer normalised (and ridged).
struct OctaveBlend {
    float min;      // subtracted first
    float inverse;  // then multiplied, when `scale`
    bool scale;
    bool ridge;
    bool first;
    float weight;
};

struct Kernels {
    void (*ridgedRow)(const RidgedRow& row, ValueRange& range);
    void (*valueSpan)(const ValueSpan& span, ValueRange& range);
    // `range` may be null when the blended values need not be tracked.
    void (*blendOctave)(float* field, const float* layer, std::ptrdiff_t n, const OctaveBlend& blend,
                        ValueRange* range);
    // field = (field - min) * inverse, the multiplication only when `scale`.
    void (*rescale)(float* field, std::ptrdiff_t n, float min, float inverse, bool scale);
};

// The kernels for `isa`, or the SSE2 ones when the processor lacks it.
const Kernels& KernelsFor(NoiseIsa isa);

}  // namespace noisekernels
