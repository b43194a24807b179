// Bodies of the noise kernels, written once over a lane type. noise_simd.cpp includes this file
// once per instruction set, inside that set's namespace, after defining `Lanes` and the
// NOISE_TARGET / NOISE_INLINE attributes. It includes nothing itself.
//
// Lambdas are avoided: their call operators would not carry the target attribute.

using V = Lanes::V;
constexpr int kLanes = Lanes::kCount;

NOISE_INLINE V Lerp(V a, V b, V w) { return Lanes::Add(a, Lanes::Mul(w, Lanes::Sub(b, a))); }

// P*t^3 + Q*t^2 + R*t + S, added left to right.
NOISE_INLINE V EvaluateCubic(V p, V q, V r, V s, V t, V t2, V t3) {
    return Lanes::Add(Lanes::Add(Lanes::Add(Lanes::Mul(p, t3), Lanes::Mul(q, t2)), Lanes::Mul(r, t)), s);
}

// Lane minima and maxima folded into the range in lane order.
NOISE_INLINE void Fold(V lo, V hi, ValueRange& range) {
    alignas(32) float l[kLanes], h[kLanes];
    Lanes::Store(l, lo);
    Lanes::Store(h, hi);
    for (int i = 0; i < kLanes; ++i) {
        if (l[i] < range.min) range.min = l[i];
        if (h[i] > range.max) range.max = h[i];
    }
}

// Folds the first `count` lanes of v into the range and, when `out` is given, stores them.
NOISE_INLINE void StorePart(float* out, V v, std::ptrdiff_t count, ValueRange& range) {
    alignas(32) float lanes[kLanes];
    Lanes::Store(lanes, v);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (out) out[i] = lanes[i];
        if (lanes[i] < range.min) range.min = lanes[i];
        if (lanes[i] > range.max) range.max = lanes[i];
    }
}

// out[i .. count) = compute(i) a vector at a time; the last partial vector is computed whole from
// the padded inputs and stored in part.
template <class Compute>
NOISE_TARGET void WriteLanes(std::ptrdiff_t count, float* out, ValueRange& range, const Compute& compute) {
    V lo = Lanes::Set(range.min), hi = Lanes::Set(range.max);
    std::ptrdiff_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const V v = compute(i);
        Lanes::Store(out + i, v);
        lo = Lanes::Min(v, lo);
        hi = Lanes::Max(v, hi);
    }
    Fold(lo, hi, range);
    if (i < count) StorePart(out + i, compute(i), count - i, range);
}

// Gradient noise: the dot product at each of the eight corners, then the blend along z, y and x.
struct RidgedLanes {
    const RidgedRow* row;
    V ty, tyMinus1, fadeY, tz, tzMinus1, fadeZ;

    NOISE_INLINE V Corner(int c, std::ptrdiff_t i, V oy, V oz) const {
        const V x = Lanes::Load(row->term[c][0] + i);
        const V gy = Lanes::Load(row->term[c][1] + i);
        const V gz = Lanes::Load(row->term[c][2] + i);
        return Lanes::Add(Lanes::Add(x, Lanes::Mul(gy, oy)), Lanes::Mul(gz, oz));
    }

    NOISE_INLINE V operator()(std::ptrdiff_t i) const {
        const V n000 = Corner(0, i, ty, tz), n001 = Corner(1, i, ty, tzMinus1);
        const V n010 = Corner(2, i, tyMinus1, tz), n011 = Corner(3, i, tyMinus1, tzMinus1);
        const V n100 = Corner(4, i, ty, tz), n101 = Corner(5, i, ty, tzMinus1);
        const V n110 = Corner(6, i, tyMinus1, tz), n111 = Corner(7, i, tyMinus1, tzMinus1);
        const V n00 = Lerp(n000, n001, fadeZ), n01 = Lerp(n010, n011, fadeZ);
        const V n10 = Lerp(n100, n101, fadeZ), n11 = Lerp(n110, n111, fadeZ);
        const V n0 = Lerp(n00, n01, fadeY), n1 = Lerp(n10, n11, fadeY);
        return Lerp(n0, n1, Lanes::Load(row->fadeX + i));
    }
};

NOISE_TARGET void RidgedRowKernel(const RidgedRow& row, ValueRange& range) {
    const RidgedLanes lanes{&row,
                            Lanes::Set(row.ty),
                            Lanes::Set(row.ty - 1.0f),
                            Lanes::Set(row.fadeY),
                            Lanes::Set(row.tz),
                            Lanes::Set(row.tz - 1.0f),
                            Lanes::Set(row.fadeZ)};
    WriteLanes(row.count, row.out, range, lanes);
}

// Value noise: the cubics along x for the four lattice z planes, then the cubic along z.
struct ValueLanes {
    const ValueRow* row;
    V p[4], q[4], r[4], s[4];
    V tz, tz2, tz3;

    NOISE_INLINE V operator()(std::ptrdiff_t i) const {
        const V t = Lanes::Load(row->t + i), t2 = Lanes::Load(row->t2 + i), t3 = Lanes::Load(row->t3 + i);
        const V x0 = EvaluateCubic(p[0], q[0], r[0], s[0], t, t2, t3);
        const V x1 = EvaluateCubic(p[1], q[1], r[1], s[1], t, t2, t3);
        const V x2 = EvaluateCubic(p[2], q[2], r[2], s[2], t, t2, t3);
        const V x3 = EvaluateCubic(p[3], q[3], r[3], s[3], t, t2, t3);
        const V pz = Lanes::Sub(Lanes::Sub(x3, x2), Lanes::Sub(x0, x1));
        const V qz = Lanes::Sub(Lanes::Sub(x0, x1), pz);
        const V rz = Lanes::Sub(x2, x0);
        return EvaluateCubic(pz, qz, rz, x1, tz, tz2, tz3);
    }
};

// Runs are written in column order a vector at a time. A run's last vector may reach into the
// next runs; its extra lanes are stored anyway (the next run overwrites them) but kept out of the
// range, and at the end of the row only the valid lanes are stored.
NOISE_TARGET void ValueRowKernel(const ValueRow& row, ValueRange& range) {
    ValueLanes lanes;
    lanes.row = &row;
    lanes.tz = Lanes::Set(row.tz);
    lanes.tz2 = Lanes::Set(row.tz2);
    lanes.tz3 = Lanes::Set(row.tz3);
    V lo = Lanes::Set(range.min), hi = Lanes::Set(range.max);
    ValueRange partial = range;
    for (int r = 0; r < row.runCount; ++r) {
        const ValueRun& run = row.runs[r];
        for (int k = 0; k < 4; ++k) {
            lanes.p[k] = Lanes::Set(run.coefficients[k][0]);
            lanes.q[k] = Lanes::Set(run.coefficients[k][1]);
            lanes.r[k] = Lanes::Set(run.coefficients[k][2]);
            lanes.s[k] = Lanes::Set(run.coefficients[k][3]);
        }
        std::ptrdiff_t i = run.begin;
        for (; i + kLanes <= run.end; i += kLanes) {
            const V v = lanes(i);
            Lanes::Store(row.out + i, v);
            lo = Lanes::Min(v, lo);
            hi = Lanes::Max(v, hi);
        }
        if (i == run.end) continue;
        const V v = lanes(i);
        const bool wholeVectorFits = i + kLanes <= row.count;
        if (wholeVectorFits) Lanes::Store(row.out + i, v);
        StorePart(wholeVectorFits ? nullptr : row.out + i, v, run.end - i, partial);
    }
    Fold(lo, hi, range);
    if (partial.min < range.min) range.min = partial.min;
    if (partial.max > range.max) range.max = partial.max;
}

// Normalise (subtract, scale), ridge and weighted add of one layer, fused into one pass.
struct BlendLanes {
    const float* field;
    const float* layer;
    V min, inverse, weight, half, two;
    bool scale, ridge, first;

    NOISE_INLINE V operator()(std::ptrdiff_t i) const {
        V v = Lanes::Sub(Lanes::Load(layer + i), min);
        if (scale) v = Lanes::Mul(v, inverse);
        if (ridge) v = Lanes::Mul(Lanes::Abs(Lanes::Sub(v, half)), two);
        const V base = first ? Lanes::Set(0.0f) : Lanes::Load(field + i);
        return Lanes::Add(base, Lanes::Mul(weight, v));
    }
};

NOISE_TARGET void BlendOctaveKernel(float* field, const float* layer, std::ptrdiff_t n, const OctaveBlend& blend,
                                    ValueRange* range) {
    ValueRange untracked;
    ValueRange& r = range ? *range : untracked;
    BlendLanes lanes{field,
                     layer,
                     Lanes::Set(blend.min),
                     Lanes::Set(blend.inverse),
                     Lanes::Set(blend.weight),
                     Lanes::Set(0.5f),
                     Lanes::Set(2.0f),
                     blend.scale,
                     blend.ridge,
                     blend.first};
    const std::ptrdiff_t whole = n - n % kLanes;
    WriteLanes(whole, field, r, lanes);
    if (whole == n) return;
    // The arrays end with the field: the last few samples are blended from padded copies.
    alignas(32) float fieldTail[kLanes] = {}, layerTail[kLanes] = {};
    for (std::ptrdiff_t i = whole; i < n; ++i) {
        if (!blend.first) fieldTail[i - whole] = field[i];
        layerTail[i - whole] = layer[i];
    }
    lanes.field = fieldTail;
    lanes.layer = layerTail;
    StorePart(field + whole, lanes(0), n - whole, r);
}

struct RescaleLanes {
    const float* field;
    V min, inverse;
    bool scale;

    NOISE_INLINE V operator()(std::ptrdiff_t i) const {
        const V v = Lanes::Sub(Lanes::Load(field + i), min);
        return scale ? Lanes::Mul(v, inverse) : v;
    }
};

NOISE_TARGET void RescaleKernel(float* field, std::ptrdiff_t n, float min, float inverse, bool scale) {
    ValueRange untracked;
    RescaleLanes lanes{field, Lanes::Set(min), Lanes::Set(inverse), scale};
    const std::ptrdiff_t whole = n - n % kLanes;
    WriteLanes(whole, field, untracked, lanes);
    if (whole == n) return;
    alignas(32) float tail[kLanes] = {};
    for (std::ptrdiff_t i = whole; i < n; ++i) tail[i - whole] = field[i];
    lanes.field = tail;
    StorePart(field + whole, lanes(0), n - whole, untracked);
}

const Kernels kKernels = {RidgedRowKernel, ValueRowKernel, BlendOctaveKernel, RescaleKernel};
