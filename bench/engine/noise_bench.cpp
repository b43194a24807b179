// The show's noise image (the CPU steps of its animated texture), fast generators against the
// line-by-line ones in the same run, and the steps one by one. Wall time, and CPU time of all
// threads together (the fast path uses two).
#include "headers/3deng_dx8/colorimage.h"
#include "headers/3deng_dx8/noise_reference.h"

#include <benchmark/benchmark.h>

namespace {

// Field size for the single-step benchmarks: 128 x 128 x 200 = 3,276,800 values.
constexpr int kSize = 128, kSlices = 200;

void ShowNoiseImage(benchmark::State& state, const NoiseGenerators& generators) {
    for (auto _ : state) {
        // Puts the random generator back to the same state, so every iteration of both variants
        // builds its image from the same sequence.
        ResetRandom();
        ColorImage image = MakeShowNoiseImage(generators);
        // Marks the pixels as used, so the compiler cannot drop the work that made them.
        benchmark::DoNotOptimize(image.pixels.get());
    }
}
BENCHMARK_CAPTURE(ShowNoiseImage, fast, kFastNoise)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ShowNoiseImage, reference, kReferenceNoise)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Built on the first call, then shared by the ridged benchmarks and Fields.
const NoiseTables& Tables() {
    static const NoiseTables tables;
    return tables;
}

// Arguments: instruction set (0 SSE2, 1 AVX2) and thread count.
NoiseOptions OptionsOf(const benchmark::State& state) {
    // Any first argument other than 1 selects SSE2. Args({0, 1}) is therefore SSE2 on one thread.
    return {state.range(0) == 1 ? NoiseIsa::Avx2 : NoiseIsa::Sse2, static_cast<int>(state.range(1))};
}

void ValueNoiseFast(benchmark::State& state) {
    NoiseField field;
    // Allocated once outside the loop, so the figure covers the generator and not the memory
    // allocation.
    field.Allocate(kSize, kSize, kSlices, 25);
    for (auto _ : state) GenerateValueNoise(field, 2, 3, 2, 0.85f, 1, OptionsOf(state));
}
// AVX2 on two threads, AVX2 on one, SSE2 on one: neighbouring rows differ in one setting, so the
// gain from threads and from the instruction set can be read apart.
BENCHMARK(ValueNoiseFast)->Args({1, 2})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void ValueNoiseReference(benchmark::State& state) {
    NoiseField field;
    field.Allocate(kSize, kSize, kSlices, 25);
    // The parameters must stay equal to those in ValueNoiseFast, or the two times no longer
    // compare the same work.
    for (auto _ : state) GenerateValueNoiseReference(field, 2, 3, 2, 0.85f, 1);
}
BENCHMARK(ValueNoiseReference)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void RidgedNoiseFast(benchmark::State& state) {
    NoiseField field;
    field.Allocate(kSize, kSize, kSlices, 25);
    for (auto _ : state) GenerateRidgedNoise(Tables(), field, 2, 8, 2, 0.7f, 1, OptionsOf(state));
}
BENCHMARK(RidgedNoiseFast)->Args({1, 2})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void RidgedNoiseReference(benchmark::State& state) {
    NoiseField field;
    field.Allocate(kSize, kSize, kSlices, 25);
    // Same parameters as RidgedNoiseFast, for the same reason.
    for (auto _ : state) GenerateRidgedNoiseReference(Tables(), field, 2, 8, 2, 0.7f, 1);
}
BENCHMARK(RidgedNoiseReference)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The single-implementation steps of the recipe, on fields made once.
struct Fields {
    NoiseField value, ridged;
    // Uses the generator arguments of the benchmarks above, so the later steps work on the same
    // kind of data.
    Fields() {
        value.Allocate(kSize, kSize, kSlices, 25);
        GenerateValueNoise(value, 2, 3, 2, 0.85f, 1);
        ridged.Allocate(kSize, kSize, kSlices, 25);
        GenerateRidgedNoise(Tables(), ridged, 2, 8, 2, 0.7f, 1);
    }
};

// Made on the first call and shared by the benchmarks below. It is const because a step that
// changed it would alter the input of the next one.
const Fields& ShowFields() {
    static const Fields fields;
    return fields;
}

// Allocates a field of the same shape and copies all count values, so the result can be changed
// without touching the shared one.
NoiseField CopyOf(const NoiseField& f) {
    NoiseField copy;
    copy.Allocate(f.width, f.height, f.depth, f.tag);
    std::copy(f.data.get(), f.data.get() + f.count, copy.data.get());
    return copy;
}

void ClampAndNormalise(benchmark::State& state) {
    for (auto _ : state) {
        // Both steps change the field in place, so each iteration needs a fresh copy; otherwise
        // the second would work on values already normalised. The copy, and the first building of
        // ShowFields, fall in the paused time.
        state.PauseTiming();
        NoiseField field = CopyOf(ShowFields().value);
        state.ResumeTiming();
        field.ClampRange(1.0f, 0.5f);
        field.Normalise();
    }
}
BENCHMARK(ClampAndNormalise)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void Distort(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        NoiseField field = CopyOf(ShowFields().value);
        state.ResumeTiming();
        // Changes the copy in place and takes the shared ridged field as its second input.
        field.Distort(ShowFields().ridged, 0.1f, 0.1f, 0.1f);
    }
}
BENCHMARK(Distort)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void FromField(benchmark::State& state) {
    ColorImage image;
    // The source field is const and only read, so no copy or pause is needed. The same image
    // object receives every result.
    for (auto _ : state) image.FromField(ShowFields().value, 0xFFFFFFFFu, 0xFF000000u);
}
BENCHMARK(FromField)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
