// FillTexture patterns.
#include "tools/replay/texturefill.h"

#include <algorithm>
#include <cmath>

namespace replay {

// Looks up fill patterns by name and computes their colour one texel at a time. FindPattern gives
// the kind and the number of arguments it takes; PatternTexel then works from a filled-in Pattern
// and keeps no state, so texels can be asked for in any order. The gradients and the blob differ
// only in the position they pass to LerpColour.
bool FindPattern(const std::string& name, PatternKind* kind, std::size_t* argCount) {
    static const struct {
        const char* name;
        PatternKind kind;
        std::size_t args;
    } kPatterns[] = {
        {"solid", PatternKind::Solid, 1},         {"checker", PatternKind::Checker, 3},
        {"hgradient", PatternKind::HGradient, 2}, {"vgradient", PatternKind::VGradient, 2},
        {"blob", PatternKind::Blob, 2},
    };
    for (const auto& p : kPatterns) {
        if (name == p.name) {
            *kind = p.kind;
            *argCount = p.args;
            return true;
        }
    }
    return false;
}

// Blends each of the four bytes, alpha included, on its own. Adding 0.5 before the floor rounds to
// nearest: halfway from 0 to 255 is 127.5 and gives 128.
D3DCOLOR LerpColour(D3DCOLOR c0, D3DCOLOR c1, double t) {
    D3DCOLOR result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = (c0 >> shift) & 0xFF, b = (c1 >> shift) & 0xFF;
        const double channel = std::clamp(std::floor(a + (b - a) * t + 0.5), 0.0, 255.0);
        result |= static_cast<D3DCOLOR>(channel) << shift;
    }
    return result;
}

D3DCOLOR PatternTexel(const Pattern& p, UINT x, UINT y, UINT width, UINT height) {
    switch (p.kind) {
        case PatternKind::Solid: return p.c0;
        // With a cell of 8, texel (9, 3) lies in cell 1 + 0 = 1, which is odd, and takes c1.
        case PatternKind::Checker: return ((x / p.cell) + (y / p.cell)) % 2 == 0 ? p.c0 : p.c1;
        case PatternKind::HGradient:
            // Dividing by width - 1 lets the last column reach c1 exactly; a single column takes
            // c0 instead of dividing by zero.
            return LerpColour(p.c0, p.c1, width > 1 ? static_cast<double>(x) / (width - 1) : 0.0);
        case PatternKind::VGradient:
            return LerpColour(p.c0, p.c1, height > 1 ? static_cast<double>(y) / (height - 1) : 0.0);
        case PatternKind::Blob: {
            // Measures from texel centres, scaled to -1..1: in a width of 4, x = 0 gives -0.75.
            // Distances beyond 1, towards the corners, are capped at c1.
            const double dx = (x + 0.5) / width * 2.0 - 1.0, dy = (y + 0.5) / height * 2.0 - 1.0;
            return LerpColour(p.c0, p.c1, std::min(1.0, std::sqrt(dx * dx + dy * dy)));
        }
    }
    return p.c0;
}

}  // namespace replay
