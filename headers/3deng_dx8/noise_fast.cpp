// The noise generators the program runs. They produce the same floats as noise_reference.cpp,
// bit for bit, and get their speed from: per-axis tables (a sample's cell, fraction and fade depend
// only on its index along that axis), lattice planes cached while the z cell stays the same, inner
// loops in SIMD lanes (noise_simd.cpp), and the slices split between threads. Every sample is
// computed by one thread from the same inputs, so the thread count never changes a result.
#include "headers/3deng_dx8/noise.h"
#include "headers/3deng_dx8/noise_kernels.h"
#include "headers/3deng_dx8/noise_parallel.h"

#include <algorithm>
#include <climits>

using noisekernels::kMaxLanes;
using noisekernels::Kernels;
using noisekernels::ValueRange;

namespace {

int Wrap(int v, int n) {
    if (static_cast<unsigned>(v) < static_cast<unsigned>(n)) return v;
    v %= n;
    return v < 0 ? v + n : v;
}

float Fade(float t) { return ((6.0f * t - 15.0f) * t + 10.0f) * (t * t * t); }

ValueRange Combine(const std::vector<ValueRange>& ranges) {
    ValueRange all;
    for (const ValueRange& r : ranges) {
        if (r.min < all.min) all.min = r.min;
        if (r.max > all.max) all.max = r.max;
    }
    return all;
}

// The samples along one axis for one octave. Sample i lies at (i/N) * cells with i/N accumulated
// by adding 1/N; the arrays are padded with zeros (see kMaxLanes).
struct AxisSamples {
    std::vector<int> cell, next;  // next: the far lattice index, wrapping to 0 at the cell count
    std::vector<float> t, tMinus1, fade, t2, t3;
};

AxisSamples SampleAxis(int n, int cells) {
    const std::size_t padded = static_cast<std::size_t>(n) + kMaxLanes;
    AxisSamples a{std::vector<int>(padded), std::vector<int>(padded), std::vector<float>(padded),
                  std::vector<float>(padded), std::vector<float>(padded), std::vector<float>(padded),
                  std::vector<float>(padded)};
    const float step = 1.0f / static_cast<float>(n);
    float position = 0.0f;
    for (int i = 0; i < n; ++i, position += step) {
        const float u = position * static_cast<float>(cells);
        const int j = static_cast<int>(u);
        const float t = u - static_cast<float>(j);
        a.cell[i] = Wrap(j, cells);
        a.next[i] = a.cell[i] + 1 == cells ? 0 : a.cell[i] + 1;
        a.t[i] = t;
        a.tMinus1[i] = t - 1.0f;
        a.fade[i] = Fade(t);
        a.t2[i] = t * t;
        a.t3[i] = a.t2[i] * t;
    }
    return a;
}

struct OctaveAxes {
    AxisSamples x, y, z;
};

OctaveAxes SampleAxes(const NoiseField& field, const NoiseOctave& octave) {
    return {SampleAxis(field.width, octave.cellsX), SampleAxis(field.height, octave.cellsY),
            SampleAxis(field.depth, octave.cellsZ)};
}

// The constants NoiseField::Normalise finds for data whose values span `range`. The lane-wise
// minimum is exact except for the sign of a zero, which the first zero in storage order decides,
// so a zero minimum is looked up again in order. The largest shifted value is the largest value
// shifted, since subtracting a constant keeps the order.
noisekernels::OctaveBlend Normalisation(ValueRange range, const float* data, std::uint32_t count) {
    float m = range.min;
    if (m == 0.0f) {
        m = 10.0f;
        for (std::uint32_t i = 0; i < count; ++i)
            if (data[i] < m) m = data[i];
    }
    float divisor = m;
    const float top = range.max - m;
    if (top > divisor) divisor = top;
    const float inverse = divisor == 0.0f ? 0.0f : 1.0f / divisor;
    return {m, inverse, divisor != 0.0f && std::isfinite(inverse), false, false, 0.0f};
}

// The octave schedule around a layer filler: each octave's layer is filled slice-parallel, then
// normalised, ridged and added to the field in one pass; the field is normalised at the end.
class OctaveSum {
public:
    OctaveSum(NoiseField& field, const NoiseOptions& options)
        : field_(field), kernels_(noisekernels::KernelsFor(options.isa)), threads_(std::max(options.threads, 1)) {
        layer_.Allocate(field.width, field.height, field.depth, field.tag);
    }

    const Kernels& kernels() const { return kernels_; }
    NoiseField& layer() { return layer_; }

    // fill(firstSlice, endSlice, range) writes those slices of the layer.
    template <class Fill>
    void Add(const NoiseOctave& octave, bool ridge, bool first, bool last, const Fill& fill) {
        std::vector<ValueRange> ranges(threads_);
        RunInParts(threads_, layer_.depth, [&](int part, std::ptrdiff_t z0, std::ptrdiff_t z1) {
            fill(static_cast<int>(z0), static_cast<int>(z1), ranges[part]);
        });
        noisekernels::OctaveBlend blend = Normalisation(Combine(ranges), layer_.data.get(), layer_.count);
        blend.ridge = ridge;
        blend.first = first;
        blend.weight = octave.weight;
        std::vector<ValueRange> blended(threads_);
        RunInParts(threads_, field_.count, [&](int part, std::ptrdiff_t begin, std::ptrdiff_t end) {
            kernels_.blendOctave(field_.data.get() + begin, layer_.data.get() + begin, end - begin, blend,
                                 last ? &blended[part] : nullptr);
        });
        if (last) fieldRange_ = Combine(blended);
        added_ = true;
    }

    void Finish() {
        layer_.Release();
        if (!added_) {
            field_.Zero();
            field_.Normalise();
            return;
        }
        const noisekernels::OctaveBlend n = Normalisation(fieldRange_, field_.data.get(), field_.count);
        RunInParts(threads_, field_.count, [&](int, std::ptrdiff_t begin, std::ptrdiff_t end) {
            kernels_.rescale(field_.data.get() + begin, end - begin, n.min, n.inverse, n.scale);
        });
    }

private:
    NoiseField& field_;
    NoiseField layer_;
    const Kernels& kernels_;
    int threads_;
    ValueRange fieldRange_;
    bool added_ = false;
};

// A few lattice z planes, each kept with the lattice z it holds (-1: none yet).
template <int N>
struct PlaneSlots {
    struct Plane {
        int z = -1;
        std::vector<float> values;
    };
    Plane planes[N];

    Plane* Find(int z) {
        for (Plane& plane : planes)
            if (plane.z == z) return &plane;
        return nullptr;
    }
};

// ---- Ridged (gradient) noise ----

// Corner gradients of one lattice z plane, laid out for rows of samples: for each lattice row y,
// six arrays over the sample columns: at the column's cell, then at its far cell, the gradient's x
// times the column's x offset (t or t - 1), and the gradient's y and z. Only lattice rows that
// some sample row touches are filled.
class GradientPlanes {
public:
    GradientPlanes(const NoiseTables& tables, const OctaveAxes& axes, const NoiseOctave& octave,
                   const std::vector<char>& rowsUsed, int width)
        : tables_(tables), axes_(axes), rowsUsed_(rowsUsed), width_(width),
          stride_((width + kMaxLanes - 1) / kMaxLanes * kMaxLanes), cellsY_(octave.cellsY) {
        for (Plane& plane : slots_.planes)
            plane.values.assign(static_cast<std::size_t>(cellsY_) * 6 * stride_, 0.0f);
    }

    int stride() const { return stride_; }

    // The planes of lattice z0 and z1 (the same plane when they are equal).
    void Get(int z0, int z1, const float*& plane0, const float*& plane1) {
        Plane* const slot = slots_.planes;
        Plane* a = slots_.Find(z0);
        if (!a) a = Build(slot[0].z != z1 ? slot[0] : slot[1], z0);
        Plane* b = slots_.Find(z1);
        if (!b) b = Build(a == &slot[0] ? slot[1] : slot[0], z1);
        plane0 = a->values.data();
        plane1 = b->values.data();
    }

private:
    using Plane = PlaneSlots<2>::Plane;

    Plane* Build(Plane& plane, int z) {
        plane.z = z;
        const std::uint16_t* hash = tables_.hashTable.data();
        const Vector3* gradients = tables_.gradients.data();
        const int hz = hash[z];
        for (int ly = 0; ly < cellsY_; ++ly) {
            if (!rowsUsed_[ly]) continue;
            const int hy = hash[ly + hz];
            float* row = plane.values.data() + static_cast<std::size_t>(ly) * 6 * stride_;
            const int* cell = axes_.x.cell.data();
            const int* next = axes_.x.next.data();
            const float* t = axes_.x.t.data();
            const float* tMinus1 = axes_.x.tMinus1.data();
            for (int x = 0; x < width_; ++x) {
                const Vector3& g0 = gradients[hash[cell[x] + hy]];
                const Vector3& g1 = gradients[hash[next[x] + hy]];
                row[x] = g0.x * t[x];
                row[stride_ + x] = g0.y;
                row[2 * stride_ + x] = g0.z;
                row[3 * stride_ + x] = g1.x * tMinus1[x];
                row[4 * stride_ + x] = g1.y;
                row[5 * stride_ + x] = g1.z;
            }
        }
        return &plane;
    }

    const NoiseTables& tables_;
    const OctaveAxes& axes_;
    const std::vector<char>& rowsUsed_;
    int width_, stride_, cellsY_;
    PlaneSlots<2> slots_;
};

std::vector<char> LatticeRowsUsed(const AxisSamples& y, int rows, int cells) {
    std::vector<char> used(cells, 0);
    for (int i = 0; i < rows; ++i) used[y.cell[i]] = used[y.next[i]] = 1;
    return used;
}

void FillRidgedSlices(const Kernels& kernels, const NoiseTables& tables, const OctaveAxes& axes,
                      const NoiseOctave& octave, const std::vector<char>& rowsUsed, NoiseField& layer, int z0,
                      int z1, ValueRange& range) {
    GradientPlanes planes(tables, axes, octave, rowsUsed, layer.width);
    const std::size_t stride = planes.stride();
    noisekernels::RidgedRow row{};
    row.fadeX = axes.x.fade.data();
    row.count = layer.width;
    for (int z = z0; z < z1; ++z) {
        const float* zPlane[2];
        planes.Get(axes.z.cell[z], axes.z.next[z], zPlane[0], zPlane[1]);
        row.tz = axes.z.t[z];
        row.fadeZ = axes.z.fade[z];
        for (int y = 0; y < layer.height; ++y) {
            const std::size_t latticeRow[2] = {static_cast<std::size_t>(axes.y.cell[y]) * 6 * stride,
                                               static_cast<std::size_t>(axes.y.next[y]) * 6 * stride};
            for (int c = 0; c < 8; ++c) {
                const float* corner = zPlane[c & 1] + latticeRow[(c >> 1) & 1] + ((c >> 2) & 1) * 3 * stride;
                for (int k = 0; k < 3; ++k) row.term[c][k] = corner + k * stride;
            }
            row.ty = axes.y.t[y];
            row.fadeY = axes.y.fade[y];
            row.out = &layer.At(0, y, z);
            kernels.ridgedRow(row, range);
        }
    }
}

// ---- Value noise ----

// Lattice values of one lattice z plane (cellsX x cellsY); four are kept, for the lattice planes
// z-1 .. z+2 around the current cell, and a plane is computed only when it is not already held.
class ValuePlanes {
public:
    ValuePlanes(int cellsX, int cellsY) : cellsX_(cellsX), cellsY_(cellsY) {
        for (Plane& plane : slots_.planes) plane.values.resize(static_cast<std::size_t>(cellsX) * cellsY);
    }

    void Get(const int (&z)[4], const float* (&planes)[4]) {
        for (int k = 0; k < 4; ++k) {
            Plane* plane = slots_.Find(z[k]);
            if (!plane) plane = Build(Unneeded(z), z[k]);
            planes[k] = plane->values.data();
        }
    }

private:
    using Plane = PlaneSlots<4>::Plane;

    // A plane that holds none of the four wanted (at most four are distinct, so one is free).
    Plane& Unneeded(const int (&z)[4]) {
        for (Plane& plane : slots_.planes)
            if (std::find(std::begin(z), std::end(z), plane.z) == std::end(z)) return plane;
        return slots_.planes[0];
    }

    Plane* Build(Plane& plane, int z) {
        plane.z = z;
        for (int ly = 0; ly < cellsY_; ++ly)
            for (int lx = 0; lx < cellsX_; ++lx) plane.values[static_cast<std::size_t>(ly) * cellsX_ + lx] =
                ValueLattice(lx, ly, z);
        return &plane;
    }

    int cellsX_, cellsY_;
    PlaneSlots<4> slots_;
};

// Runs of consecutive columns in the same x cell (cells only grow along a row).
std::vector<noisekernels::ValueRun> ColumnRuns(const AxisSamples& x, int width) {
    std::vector<noisekernels::ValueRun> runs;
    for (int i = 0; i < width; ++i) {
        if (runs.empty() || x.cell[runs.back().begin] != x.cell[i]) runs.push_back({{}, i, i});
        runs.back().end = i + 1;
    }
    return runs;
}

// The cubic's coefficients P, Q, R, S for the values v0..v3.
void CubicCoefficients(float v0, float v1, float v2, float v3, float (&c)[4]) {
    c[0] = (v3 - v2) - (v0 - v1);
    c[1] = (v0 - v1) - c[0];
    c[2] = v2 - v0;
    c[3] = v1;
}

float Cubic(float v0, float v1, float v2, float v3, float t, float t2, float t3) {
    float c[4];
    CubicCoefficients(v0, v1, v2, v3, c);
    return c[0] * t3 + c[1] * t2 + c[2] * t + c[3];
}

void FillValueSlices(const Kernels& kernels, const OctaveAxes& axes, const NoiseOctave& octave,
                     const std::vector<noisekernels::ValueRun>& columnRuns, NoiseField& layer, int z0, int z1,
                     ValueRange& range) {
    const int cx = octave.cellsX, cy = octave.cellsY, cz = octave.cellsZ;
    ValuePlanes cache(cx, cy);
    // The cubic along y for every lattice x and each of the four lattice z planes, per row.
    std::vector<float> alongY(static_cast<std::size_t>(4) * cx);
    std::vector<noisekernels::ValueRun> runs = columnRuns;
    noisekernels::ValueRow row{};
    row.runs = runs.data();
    row.runCount = static_cast<int>(runs.size());
    row.t = axes.x.t.data();
    row.t2 = axes.x.t2.data();
    row.t3 = axes.x.t3.data();
    row.count = layer.width;
    for (int z = z0; z < z1; ++z) {
        const int zc = axes.z.cell[z];
        const int lz[4] = {Wrap(zc - 1, cz), zc, Wrap(zc + 1, cz), Wrap(zc + 2, cz)};
        const float* planes[4];
        cache.Get(lz, planes);
        row.tz = axes.z.t[z];
        row.tz2 = axes.z.t2[z];
        row.tz3 = axes.z.t3[z];
        for (int y = 0; y < layer.height; ++y) {
            const int yc = axes.y.cell[y];
            const std::size_t ly[4] = {static_cast<std::size_t>(Wrap(yc - 1, cy)) * cx, static_cast<std::size_t>(yc) * cx,
                                       static_cast<std::size_t>(Wrap(yc + 1, cy)) * cx,
                                       static_cast<std::size_t>(Wrap(yc + 2, cy)) * cx};
            const float ty = axes.y.t[y], ty2 = axes.y.t2[y], ty3 = axes.y.t3[y];
            for (int k = 0; k < 4; ++k) {
                const float* p = planes[k];
                float* out = alongY.data() + static_cast<std::size_t>(k) * cx;
                for (int lx = 0; lx < cx; ++lx)
                    out[lx] = Cubic(p[ly[0] + lx], p[ly[1] + lx], p[ly[2] + lx], p[ly[3] + lx], ty, ty2, ty3);
            }
            for (noisekernels::ValueRun& run : runs) {
                const int c = axes.x.cell[run.begin];
                for (int k = 0; k < 4; ++k) {
                    const float* a = alongY.data() + static_cast<std::size_t>(k) * cx;
                    CubicCoefficients(a[Wrap(c - 1, cx)], a[c], a[Wrap(c + 1, cx)], a[Wrap(c + 2, cx)],
                                      run.coefficients[k]);
                }
            }
            row.out = &layer.At(0, y, z);
            kernels.valueRow(row, range);
        }
    }
}

void FastValueNoise(NoiseField& field, float baseExponent, float topExponent, float lacunarity, float falloff,
                    float depthScale) {
    GenerateValueNoise(field, baseExponent, topExponent, lacunarity, falloff, depthScale);
}

void FastRidgedNoise(const NoiseTables& tables, NoiseField& field, float baseExponent, float topExponent,
                     float lacunarity, float falloff, float depthScale) {
    GenerateRidgedNoise(tables, field, baseExponent, topExponent, lacunarity, falloff, depthScale);
}

}  // namespace

void GenerateValueNoise(NoiseField& field, float baseExponent, float topExponent, float lacunarity, float falloff,
                        float depthScale, const NoiseOptions& options) {
    const auto octaves =
        PlanOctaves(field, baseExponent, topExponent, lacunarity, falloff, depthScale, INT_MAX);
    OctaveSum sum(field, options);
    for (std::size_t i = 0; i < octaves.size(); ++i) {
        const NoiseOctave& octave = octaves[i];
        const OctaveAxes axes = SampleAxes(field, octave);
        const std::vector<noisekernels::ValueRun> runs = ColumnRuns(axes.x, field.width);
        sum.Add(octave, false, i == 0, i + 1 == octaves.size(), [&](int z0, int z1, ValueRange& range) {
            FillValueSlices(sum.kernels(), axes, octave, runs, sum.layer(), z0, z1, range);
        });
    }
    sum.Finish();
}

void GenerateRidgedNoise(const NoiseTables& tables, NoiseField& field, float baseExponent, float topExponent,
                         float lacunarity, float falloff, float depthScale, const NoiseOptions& options) {
    const auto octaves =
        PlanOctaves(field, baseExponent, topExponent, lacunarity, falloff, depthScale, NoiseTables::kMaxCells);
    OctaveSum sum(field, options);
    for (std::size_t i = 0; i < octaves.size(); ++i) {
        const NoiseOctave& octave = octaves[i];
        const OctaveAxes axes = SampleAxes(field, octave);
        const std::vector<char> rowsUsed = LatticeRowsUsed(axes.y, field.height, octave.cellsY);
        sum.Add(octave, true, i == 0, i + 1 == octaves.size(), [&](int z0, int z1, ValueRange& range) {
            FillRidgedSlices(sum.kernels(), tables, axes, octave, rowsUsed, sum.layer(), z0, z1, range);
        });
    }
    sum.Finish();
}

const NoiseGenerators kFastNoise = {FastValueNoise, FastRidgedNoise};
