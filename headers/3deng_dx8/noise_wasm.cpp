// The noise kernels in the browser build: WebAssembly's 128-bit lanes (4 floats), standing for the
// SSE2 set, which they match lane for lane: the pseudo-minimum and -maximum are the same running
// comparisons (v < m ? v : m), and there is no fused multiply-add. The 8-lane set does not exist
// here.
#include <wasm_simd128.h>

#include "headers/3deng_dx8/noise_kernels.h"

namespace noisekernels {

namespace wasm128 {
#define NOISE_TARGET
#define NOISE_INLINE __attribute__((always_inline)) inline

struct Lanes {
    using V = v128_t;
    static constexpr int kCount = 4;
    NOISE_INLINE static V Load(const float* p) { return wasm_v128_load(p); }
    NOISE_INLINE static void Store(float* p, V v) { wasm_v128_store(p, v); }
    NOISE_INLINE static V Set(float s) { return wasm_f32x4_splat(s); }
    NOISE_INLINE static V Add(V a, V b) { return wasm_f32x4_add(a, b); }
    NOISE_INLINE static V Sub(V a, V b) { return wasm_f32x4_sub(a, b); }
    NOISE_INLINE static V Mul(V a, V b) { return wasm_f32x4_mul(a, b); }
    // pmin(m, v) is v < m ? v : m; pmax(m, v) is m < v ? v : m.
    NOISE_INLINE static V Min(V v, V m) { return wasm_f32x4_pmin(m, v); }
    NOISE_INLINE static V Max(V v, V m) { return wasm_f32x4_pmax(m, v); }
    NOISE_INLINE static V Abs(V v) { return wasm_f32x4_abs(v); }
};

#include "headers/3deng_dx8/noise_kernels.inl"

#undef NOISE_INLINE
#undef NOISE_TARGET
}  // namespace wasm128

const Kernels& KernelsFor(NoiseIsa) { return wasm128::kKernels; }

}  // namespace noisekernels

bool NoiseIsaSupported(NoiseIsa isa) { return isa == NoiseIsa::Sse2; }

NoiseIsa BestNoiseIsa() { return NoiseIsa::Sse2; }
