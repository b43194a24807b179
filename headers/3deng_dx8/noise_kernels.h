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
// lattice index, 1 = far). Per column, term[c][0] is the corner gradient's x times the x offset
// (both depend on the column only), term[c][1] and term[c][2] the gradient's y and z.
struct RidgedRow {
    const float* term[8][3];
    const float* fadeX;
    float ty, fadeY;
    float tz, fadeZ;
    int count;
    float* out;
};

// Columns [begin, end) of a value-noise row share their x cell: the cubic along x is evaluated per
// lattice z plane (z-1 .. z+2) from its coefficients P, Q, R, S, then the cubic along z.
struct ValueRun {
    float coefficients[4][4];
    int begin, end;
};

struct ValueRow {
    const ValueRun* runs;  // in column order, covering the row
    int runCount;
    const float* t;  // per column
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
    void (*valueRow)(const ValueRow& row, ValueRange& range);
    // `range` may be null when the blended values need not be tracked.
    void (*blendOctave)(float* field, const float* layer, std::ptrdiff_t n, const OctaveBlend& blend,
                        ValueRange* range);
    // field = (field - min) * inverse, the multiplication only when `scale`.
    void (*rescale)(float* field, std::ptrdiff_t n, float min, float inverse, bool scale);
};

// The kernels for `isa`, or the SSE2 ones when the processor lacks it.
const Kernels& KernelsFor(NoiseIsa isa);

}  // namespace noisekernels
