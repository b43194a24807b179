// The noise kernels built twice, with SSE2 lanes (4 floats) and AVX2 lanes (8 floats), and the
// choice between them at run time. Each set is compiled for its own target by function attributes,
// so the program still runs on processors without AVX2. No fused multiply-add is used: the lanes
// must round exactly as the scalar definitions do.
#include "headers/3deng_dx8/noise_kernels.h"

#include <immintrin.h>

namespace noisekernels {

namespace sse2 {
#define NOISE_TARGET __attribute__((target("sse2")))
#define NOISE_INLINE NOISE_TARGET __attribute__((always_inline)) inline

struct Lanes {
    using V = __m128;
    static constexpr int kCount = 4;
    NOISE_INLINE static V Load(const float* p) { return _mm_loadu_ps(p); }
    NOISE_INLINE static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
    NOISE_INLINE static V Set(float s) { return _mm_set1_ps(s); }
    NOISE_INLINE static V Add(V a, V b) { return _mm_add_ps(a, b); }
    NOISE_INLINE static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
    NOISE_INLINE static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
    // v < m ? v : m and v > m ? v : m per lane, the scalar running comparisons.
    NOISE_INLINE static V Min(V v, V m) { return _mm_min_ps(v, m); }
    NOISE_INLINE static V Max(V v, V m) { return _mm_max_ps(v, m); }
    NOISE_INLINE static V Abs(V v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
};

#include "headers/3deng_dx8/noise_kernels.inl"

#undef NOISE_INLINE
#undef NOISE_TARGET
}  // namespace sse2

namespace avx2 {
// AVX2 only: the "fma" target is deliberately not enabled.
#define NOISE_TARGET __attribute__((target("avx2")))
#define NOISE_INLINE NOISE_TARGET __attribute__((always_inline)) inline

struct Lanes {
    using V = __m256;
    static constexpr int kCount = 8;
    NOISE_INLINE static V Load(const float* p) { return _mm256_loadu_ps(p); }
    NOISE_INLINE static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
    NOISE_INLINE static V Set(float s) { return _mm256_set1_ps(s); }
    NOISE_INLINE static V Add(V a, V b) { return _mm256_add_ps(a, b); }
    NOISE_INLINE static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
    NOISE_INLINE static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
    NOISE_INLINE static V Min(V v, V m) { return _mm256_min_ps(v, m); }
    NOISE_INLINE static V Max(V v, V m) { return _mm256_max_ps(v, m); }
    NOISE_INLINE static V Abs(V v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
};

#include "headers/3deng_dx8/noise_kernels.inl"

#undef NOISE_INLINE
#undef NOISE_TARGET
}  // namespace avx2

const Kernels& KernelsFor(NoiseIsa isa) {
    if (isa == NoiseIsa::Avx2 && NoiseIsaSupported(NoiseIsa::Avx2)) return avx2::kKernels;
    return sse2::kKernels;
}

}  // namespace noisekernels

bool NoiseIsaSupported(NoiseIsa isa) {
    if (isa == NoiseIsa::Sse2) return true;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

NoiseIsa BestNoiseIsa() { return NoiseIsaSupported(NoiseIsa::Avx2) ? NoiseIsa::Avx2 : NoiseIsa::Sse2; }
