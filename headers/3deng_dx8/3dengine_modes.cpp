// Pixel-format tables and the display-mode list operations that device creation narrows its
// choice with. Pure functions of their inputs.
#include <algorithm>

#include "headers/3deng_dx8/3dengine.h"

namespace {

// Translates between Direct3D formats and bit-count descriptions through one table, and narrows
// lists of display modes. FilterModes removes what the configuration rules out, then PickBestMode
// ranks the remainder by successive keys. Both work on lists handed to them, which GetModeList
// copies from the adapter record.
struct FormatRow {
    D3DFORMAT format;
    PixelFormatInfo info;
    D3DFORMAT displayTwin;
};

// No two rows share a description, so a lookup by description has one possible answer. A new row
// must keep that true.
const FormatRow formatTable[] = {
    {D3DFMT_R8G8B8, {24, 24, 0}, D3DFMT_R8G8B8},
    {D3DFMT_A8R8G8B8, {32, 24, 8}, D3DFMT_X8R8G8B8},
    {D3DFMT_X8R8G8B8, {32, 24, 0}, D3DFMT_X8R8G8B8},
    {D3DFMT_R5G6B5, {16, 16, 0}, D3DFMT_R5G6B5},
    {D3DFMT_X1R5G5B5, {16, 15, 0}, D3DFMT_X1R5G5B5},
    {D3DFMT_A1R5G5B5, {16, 15, 1}, D3DFMT_X1R5G5B5},
    {D3DFMT_P8, {8, 8, 0}, D3DFMT_P8},
};

bool Keeps(const DisplayModeInfo& mode, ModeCriterion criterion, std::int64_t a, std::int64_t b) {
    switch (criterion) {
        case ModeCriterion::Resolution: return mode.width == a && mode.height == b;
        case ModeCriterion::BitsPerPixel: return mode.format.bitsPerPixel == a;
        // A value of 0 keeps modes with and without alpha; it does not demand that alpha be
        // absent.
        case ModeCriterion::Alpha: return mode.format.alphaBits != 0 || a == 0;
        case ModeCriterion::Refresh: return mode.refreshRate == a;
    }
    return true;
}

// Keeps the modes for which `key` is largest.
template <typename Key>
void KeepLargest(ModeList& modes, Key key) {
    // The list must not be empty, because the found element is dereferenced. The key is copied out
    // before erasing moves the elements about.
    const auto best = key(*std::max_element(modes.begin(), modes.end(),
                                            [&](const auto& l, const auto& r) { return key(l) < key(r); }));
    std::erase_if(modes, [&](const DisplayModeInfo& m) { return key(m) != best; });
}

}  // namespace

PixelFormatInfo DescribeFormat(D3DFORMAT format) {
    for (const auto& row : formatTable)
        if (row.format == format) return row.info;
    return {};
}

D3DFORMAT FormatFromDescription(const PixelFormatInfo& info, bool asDisplay) {
    for (const auto& row : formatTable)
        if (row.info == info) return asDisplay ? row.displayTwin : row.format;
    return D3DFMT_UNKNOWN;
}

// Other depths, such as 20, give the unknown format.
D3DFORMAT DepthFormatFor(int bits, bool withStencil) {
    switch (bits) {
        case 16: return withStencil ? D3DFMT_D15S1 : D3DFMT_D16;
        case 24: return withStencil ? D3DFMT_D24S8 : D3DFMT_D24X8;
        // There is no 32-bit depth format with stencil: 24 depth bits and 8 stencil bits instead.
        case 32: return withStencil ? D3DFMT_D24S8 : D3DFMT_D32;
        default: return D3DFMT_UNKNOWN;
    }
}

void EngineFactory::FilterModes(ModeList& modes, ModeCriterion criterion, std::int64_t a, std::int64_t b) {
    std::erase_if(modes, [&](const DisplayModeInfo& m) { return !Keeps(m, criterion, a, b); });
}

DisplayModeInfo EngineFactory::PickBestMode(const ModeList* list) {
    // A missing or empty list ends here, which keeps KeepLargest's precondition.
    if (!list || list->empty()) return {};
    ModeList modes = *list;
    // Modes of several resolutions: the widest first, then the tallest among those, so that a
    // mode always remains.
    KeepLargest(modes, [](const DisplayModeInfo& m) { return m.width; });
    KeepLargest(modes, [](const DisplayModeInfo& m) { return m.height; });
    // Alpha ranks above colour depth: a 16-bit mode with alpha beats a 32-bit one without. If no
    // mode has alpha the keys are equal and nothing is removed.
    KeepLargest(modes, [](const DisplayModeInfo& m) { return m.format.alphaBits != 0; });
    KeepLargest(modes, [](const DisplayModeInfo& m) { return m.format.bitsPerPixel; });
    KeepLargest(modes, [](const DisplayModeInfo& m) { return m.refreshRate; });
    // Modes still tied here are equal in all five keys, so the earliest in the list wins.
    return modes.front();
}

// Null means an unknown adapter; a known adapter without modes gives an empty list.
std::unique_ptr<ModeList> EngineFactory::GetModeList(UINT adapter) const {
    if (adapter >= adapters.size()) return nullptr;
    return std::make_unique<ModeList>(adapters[adapter].modes);
}
