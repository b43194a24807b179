// The procedural texture patterns of FillTexture (solid, checker, gradients, blob) and the
// colour interpolation they share, as docs/trace-format.md defines them.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace replay {

enum class PatternKind { Solid, Checker, HGradient, VGradient, Blob };

struct Pattern {
    PatternKind kind = PatternKind::Solid;
    D3DCOLOR c0 = 0, c1 = 0;
    UINT cell = 1;  // checker only
};

// The pattern named `name` and the number of arguments it takes; false for an unknown name.
bool FindPattern(const std::string& name, PatternKind* kind, std::size_t* argCount);

// Each ARGB channel as floor(c0 + (c1 - c0) * t + 0.5).
D3DCOLOR LerpColour(D3DCOLOR c0, D3DCOLOR c1, double t);

// The ARGB texel (x, y) of a width x height level.
D3DCOLOR PatternTexel(const Pattern& pattern, UINT x, UINT y, UINT width, UINT height);

}  // namespace replay
