// Three-dimensional noise fields behind the procedural textures: the field and its whole-field
// operations, the random tables of the gradient noise, and the two fractal generators (value noise
// and ridged gradient noise), both repeating seamlessly over the field on every axis.
#pragma once

#include "headers/3deng_dx8/mathtypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// width x height samples per slice, depth slices; sample (x, y, z) at x + rowOffsets[y] + sliceOffsets[z].
struct NoiseField {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t sliceSize = 0;
    std::uint32_t count = 0;
    float tag = 0;  // carried along to derived fields and images; nothing computes with it
    std::uint16_t depth = 0;
    std::unique_ptr<float[]> data;  // null when the field holds no arrays
    std::unique_ptr<std::int32_t[]> rowOffsets;
    std::unique_ptr<std::int32_t[]> sliceOffsets;

    // Releases any previous arrays; the samples are undefined until written.
    void Allocate(int width, int height, int depth, float tag);
    void Release();
    void Zero();
    // Bounds are limited to 0..1; a bound left at exactly 1 (hi) or 0 (lo) clamps nothing.
    void ClampRange(float hi, float lo);
    // Maps the samples onto 0..1 (see noise.cpp for the exact rule). A field whose range comes out
    // as zero (constant at or below 0) is left shifted to all zeros instead of becoming NaN.
    void Normalise();
    // v -> |v - 0.5| * 2
    void Ridge();
    // Moves every sample by amounts read from `source` at the same index; nothing happens when the
    // two fields differ in sample count.
    void Distort(const NoiseField& source, float ax, float ay, float az);

    float& At(int x, int y, int z) { return data[x + rowOffsets[y] + sliceOffsets[z]]; }
    float At(int x, int y, int z) const { return data[x + rowOffsets[y] + sliceOffsets[z]]; }
};

// Random tables of the gradient noise, drawn once from the shared random source (32768 draws).
struct NoiseTables {
    static constexpr int kGradientCount = 8192;
    static constexpr int kHashSize = 12288;
    // Lattice indices below this keep every hash lookup inside the table.
    static constexpr int kMaxCells = 4096;

    std::vector<std::uint16_t> hashTable;  // 0..8191 random (repeats allowed), 8192.. repeat 0..4095
    std::vector<Vector3> gradients;        // unit vectors

    NoiseTables();

    int GradientIndex(int x, int y, int z) const { return hashTable[x + hashTable[y + hashTable[z]]]; }
};

// The integer hash of the value-noise lattice (32-bit wrap-around arithmetic), 0..2^31-1.
std::uint32_t NoiseHash(std::uint32_t i);
// Enumerates the lattice points of a slice shell by shell (two points per shell share a number).
std::uint32_t ShellIndex(std::uint32_t x, std::uint32_t y);
// Value-noise lattice value in (-1, 1] at wrapped lattice indices.
float ValueLattice(int x, int y, int z);

// One octave of a fractal generator: its weight and lattice cells along each axis.
struct NoiseOctave {
    float weight;
    int cellsX, cellsY, cellsZ;
};

// The octave schedule both generators follow. Cell counts are at least 1 (a count of 0 would
// make the lattice wrap divide by zero) and at most maxCells.
std::vector<NoiseOctave> PlanOctaves(const NoiseField& field, float baseExponent, float topExponent,
                                     float lacunarity, float falloff, float depthScale, int maxCells);

// Instruction set of the generators' lanes; the best the processor offers is the default.
enum class NoiseIsa { Sse2, Avx2 };
NoiseIsa BestNoiseIsa();
bool NoiseIsaSupported(NoiseIsa isa);

// Threads the noise work is split between (the machines the show runs on have two cores).
constexpr int kNoiseThreads = 2;

// How the generators run; the result is the same for every choice.
struct NoiseOptions {
    NoiseIsa isa = BestNoiseIsa();
    int threads = kNoiseThreads;
};

// Fill an allocated field with normalised fractal noise (minimum 0, maximum 1).
void GenerateValueNoise(NoiseField& field, float baseExponent, float topExponent, float lacunarity, float falloff,
                        float depthScale, const NoiseOptions& options = {});
void GenerateRidgedNoise(const NoiseTables& tables, NoiseField& field, float baseExponent, float topExponent,
                         float lacunarity, float falloff, float depthScale, const NoiseOptions& options = {});

// A pair of generators that a recipe runs, so that the same recipe can run the line-by-line ones.
struct NoiseGenerators {
    void (*valueNoise)(NoiseField& field, float baseExponent, float topExponent, float lacunarity, float falloff,
                       float depthScale);
    void (*ridgedNoise)(const NoiseTables& tables, NoiseField& field, float baseExponent, float topExponent,
                        float lacunarity, float falloff, float depthScale);
};
extern const NoiseGenerators kFastNoise;
