// Line-by-line versions of the two noise generators: every sample is computed on its own, in the
// order the noise is defined, with the plain field operations. Slow; the fast generators must
// match them bit for bit, which the tests and benchmarks check.
#pragma once

#include "headers/3deng_dx8/noise.h"

void GenerateValueNoiseReference(NoiseField& field, float baseExponent, float topExponent, float lacunarity,
                                 float falloff, float depthScale);
void GenerateRidgedNoiseReference(const NoiseTables& tables, NoiseField& field, float baseExponent,
                                  float topExponent, float lacunarity, float falloff, float depthScale);

extern const NoiseGenerators kReferenceNoise;
