// Trace numbers and names: parsing, exact float text, and the name tables.
#include "platform/d3d8/trace/tracetext.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace d3d8::trace {
namespace {

// Turns trace tokens into numbers and numbers into text, and looks up names for state and result
// codes. FormatFloat checks its text with ReadFloat, the routine behind ParseFloat, so writing and
// reading agree on rounding and a finite float comes back with the same bits. ParseDword takes
// integers as well as floats marked `f:`. The parsers leave their output untouched on failure.
struct NamedValue {
    DWORD value;
    const char* name;
};

// Direct3D 8's D3DRENDERSTATETYPE numbers, named without the D3DRS_ prefix. The numbers have gaps,
// so the table is searched and not indexed.
const NamedValue kRenderStates[] = {
    {7, "ZENABLE"},
    {8, "FILLMODE"},
    {9, "SHADEMODE"},
    {10, "LINEPATTERN"},
    {14, "ZWRITEENABLE"},
    {15, "ALPHATESTENABLE"},
    {16, "LASTPIXEL"},
    {19, "SRCBLEND"},
    {20, "DESTBLEND"},
    {22, "CULLMODE"},
    {23, "ZFUNC"},
    {24, "ALPHAREF"},
    {25, "ALPHAFUNC"},
    {26, "DITHERENABLE"},
    {27, "ALPHABLENDENABLE"},
    {28, "FOGENABLE"},
    {29, "SPECULARENABLE"},
    {30, "ZVISIBLE"},
    {34, "FOGCOLOR"},
    {35, "FOGTABLEMODE"},
    {36, "FOGSTART"},
    {37, "FOGEND"},
    {38, "FOGDENSITY"},
    {40, "EDGEANTIALIAS"},
    {47, "ZBIAS"},
    {48, "RANGEFOGENABLE"},
    {52, "STENCILENABLE"},
    {53, "STENCILFAIL"},
    {54, "STENCILZFAIL"},
    {55, "STENCILPASS"},
    {56, "STENCILFUNC"},
    {57, "STENCILREF"},
    {58, "STENCILMASK"},
    {59, "STENCILWRITEMASK"},
    {60, "TEXTUREFACTOR"},
    {128, "WRAP0"},
    {129, "WRAP1"},
    {130, "WRAP2"},
    {131, "WRAP3"},
    {132, "WRAP4"},
    {133, "WRAP5"},
    {134, "WRAP6"},
    {135, "WRAP7"},
    {136, "CLIPPING"},
    {137, "LIGHTING"},
    {139, "AMBIENT"},
    {140, "FOGVERTEXMODE"},
    {141, "COLORVERTEX"},
    {142, "LOCALVIEWER"},
    {143, "NORMALIZENORMALS"},
    {145, "DIFFUSEMATERIALSOURCE"},
    {146, "SPECULARMATERIALSOURCE"},
    {147, "AMBIENTMATERIALSOURCE"},
    {148, "EMISSIVEMATERIALSOURCE"},
    {151, "VERTEXBLEND"},
    {152, "CLIPPLANEENABLE"},
    {153, "SOFTWAREVERTEXPROCESSING"},
    {154, "POINTSIZE"},
    {155, "POINTSIZE_MIN"},
    {156, "POINTSPRITEENABLE"},
    {157, "POINTSCALEENABLE"},
    {158, "POINTSCALE_A"},
    {159, "POINTSCALE_B"},
    {160, "POINTSCALE_C"},
    {161, "MULTISAMPLEANTIALIAS"},
    {162, "MULTISAMPLEMASK"},
    {163, "PATCHEDGESTYLE"},
    {164, "PATCHSEGMENTS"},
    {165, "DEBUGMONITORTOKEN"},
    {166, "POINTSIZE_MAX"},
    {167, "INDEXEDVERTEXBLENDENABLE"},
    {168, "COLORWRITEENABLE"},
    {170, "TWEENFACTOR"},
    {171, "BLENDOP"},
    {172, "POSITIONORDER"},
    {173, "NORMALORDER"},
};
// The same for texture stage states, named without D3DTSS_. These numbers overlap those of the
// render states, so the two tables must stay apart.
const NamedValue kStageStates[] = {
    {1, "COLOROP"},
    {2, "COLORARG1"},
    {3, "COLORARG2"},
    {4, "ALPHAOP"},
    {5, "ALPHAARG1"},
    {6, "ALPHAARG2"},
    {7, "BUMPENVMAT00"},
    {8, "BUMPENVMAT01"},
    {9, "BUMPENVMAT10"},
    {10, "BUMPENVMAT11"},
    {11, "TEXCOORDINDEX"},
    {13, "ADDRESSU"},
    {14, "ADDRESSV"},
    {15, "BORDERCOLOR"},
    {16, "MAGFILTER"},
    {17, "MINFILTER"},
    {18, "MIPFILTER"},
    {19, "MIPMAPLODBIAS"},
    {20, "MAXMIPLEVEL"},
    {21, "MAXANISOTROPY"},
    {22, "BUMPENVLSCALE"},
    {23, "BUMPENVLOFFSET"},
    {24, "TEXTURETRANSFORMFLAGS"},
    {25, "ADDRESSW"},
    {26, "COLORARG0"},
    {27, "ALPHAARG0"},
    {28, "RESULTARG"},
};
// Held as DWORD because HRESULT is signed and failure codes have the top bit set; ResultName casts
// its argument the same way before comparing. Success codes are not listed and give null.
const NamedValue kResults[] = {
    {static_cast<DWORD>(D3DERR_WRONGTEXTUREFORMAT), "D3DERR_WRONGTEXTUREFORMAT"},
    {static_cast<DWORD>(D3DERR_UNSUPPORTEDCOLOROPERATION), "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {static_cast<DWORD>(D3DERR_UNSUPPORTEDCOLORARG), "D3DERR_UNSUPPORTEDCOLORARG"},
    {static_cast<DWORD>(D3DERR_UNSUPPORTEDALPHAOPERATION), "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {static_cast<DWORD>(D3DERR_UNSUPPORTEDALPHAARG), "D3DERR_UNSUPPORTEDALPHAARG"},
    {static_cast<DWORD>(D3DERR_TOOMANYOPERATIONS), "D3DERR_TOOMANYOPERATIONS"},
    {static_cast<DWORD>(D3DERR_CONFLICTINGTEXTUREFILTER), "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {static_cast<DWORD>(D3DERR_UNSUPPORTEDFACTORVALUE), "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {static_cast<DWORD>(D3DERR_CONFLICTINGRENDERSTATE), "D3DERR_CONFLICTINGRENDERSTATE"},
    {static_cast<DWORD>(D3DERR_UNSUPPORTEDTEXTUREFILTER), "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {static_cast<DWORD>(D3DERR_CONFLICTINGTEXTUREPALETTE), "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {static_cast<DWORD>(D3DERR_DRIVERINTERNALERROR), "D3DERR_DRIVERINTERNALERROR"},
    {static_cast<DWORD>(D3DERR_NOTFOUND), "D3DERR_NOTFOUND"},
    {static_cast<DWORD>(D3DERR_MOREDATA), "D3DERR_MOREDATA"},
    {static_cast<DWORD>(D3DERR_DEVICELOST), "D3DERR_DEVICELOST"},
    {static_cast<DWORD>(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET"},
    {static_cast<DWORD>(D3DERR_NOTAVAILABLE), "D3DERR_NOTAVAILABLE"},
    {static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY"},
    {static_cast<DWORD>(D3DERR_INVALIDDEVICE), "D3DERR_INVALIDDEVICE"},
    {static_cast<DWORD>(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL"},
    {static_cast<DWORD>(D3DERR_DRIVERINVALIDCALL), "D3DERR_DRIVERINVALIDCALL"},
    {static_cast<DWORD>(E_FAIL), "E_FAIL"},
    {static_cast<DWORD>(E_OUTOFMEMORY), "E_OUTOFMEMORY"},
};

template <std::size_t N>
const char* Find(const NamedValue (&table)[N], DWORD value) {
    for (const NamedValue& entry : table)
        if (entry.value == value) return entry.name;
    return nullptr;
}

// The float a token stands for when read as the format says: strtod, then narrowed. Text whose
// value lies beyond the float range (or the double range) is not a float.
bool ReadFloat(const std::string& text, float* value) {
    // strtod sets errno on a range error but never clears it, so an old ERANGE would be mistaken
    // for a new one.
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Stopping early means trailing characters, as in "1.5x". Empty text needs its own test:
    // strtod consumes nothing there, so `end` would match.
    if (text.empty() || end != text.c_str() + text.size()) return false;
    // Refuses overflow such as 1e999. Underflow can also set ERANGE but yields zero or a tiny
    // value, which is accepted, and a literal "inf" sets no error and passes.
    if (errno == ERANGE && std::isinf(parsed)) return false;
    const double max = std::numeric_limits<float>::max();
    // Values beyond FLT_MAX are settled by hand instead of by a cast. The float step at the top is
    // 2^104, so the limit is 2^103 above FLT_MAX: 3.4028235e38 is slightly above it and becomes
    // FLT_MAX, while 3.5e38 is refused.
    if (std::isfinite(parsed) && std::fabs(parsed) > max) {
        // Up to half a float step above FLT_MAX still rounds down to it.
        if (std::fabs(parsed) >= max + std::ldexp(1.0, 103)) return false;
        *value = static_cast<float>(std::copysign(max, parsed));
        return true;
    }
    *value = static_cast<float>(parsed);
    return true;
}

std::string ToChars(auto value) {
    char buffer[64];
#ifdef __EMSCRIPTEN__
    // emscripten 3.1.6's library has no floating-point to_chars: the fewest significant digits
    // that read back as the same value, spelt as printf's %g does.
    if constexpr (std::is_floating_point_v<decltype(value)>) {
        // Seventeen significant digits identify any finite double, so a match is found by then;
        // 0.1f already stops at one digit. A NaN never compares equal and keeps the text of the
        // last round.
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
            if (static_cast<decltype(value)>(std::strtod(buffer, nullptr)) == value) break;
        }
        return buffer;
    } else
#endif
    {
        // Without a precision, to_chars gives the shortest text that reads back as the same value
        // of this type. It writes no terminator, so the length comes from result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return std::string(buffer, result.ptr);
    }
}

}  // namespace

// Takes an optional sign, then decimal or 0x digits, and succeeds only if the whole token is used:
// "-0x10" gives -16. The sign is removed by hand because from_chars accepts none for an unsigned
// type, which also makes "+-5" fail.
bool ParseInteger(std::string_view token, std::int64_t* value) {
    bool negative = false;
    std::string_view digits = token;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch, stays decimal and fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return false;
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // The error code covers values beyond 64 bits; the pointer test covers leftovers, as in
    // "12ab".
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return false;
    if (negative) {
        // A magnitude of exactly 2^63 is allowed, as it is the smallest int64. The subtraction
        // below wraps modulo 2^64, so 5 becomes 2^64 - 5, which the cast reads as -5.
        if (magnitude > std::uint64_t{1} << 63) return false;
        *value = static_cast<std::int64_t>(0 - magnitude);
    } else {
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        *value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

bool ParseFloat(std::string_view token, float* value) {
    // strtod also takes hexadecimal floats and leading blanks; a token has no blanks, and the
    // format's floats are decimal.
    if (token.empty() || token.find_first_of("xX") != std::string_view::npos) return false;
    // Copied into a string because strtod needs a terminating null, which a view does not promise.
    return ReadFloat(std::string(token), value);
}

bool ParseDword(std::string_view token, DWORD* value) {
    // The float's bit pattern is stored, not its rounded value, as Direct3D passes float states in
    // a DWORD: f:1.0 gives 0x3F800000.
    if (token.substr(0, 2) == "f:") {
        float f;
        if (!ParseFloat(token.substr(2), &f)) return false;
        *value = std::bit_cast<DWORD>(f);
        return true;
    }
    std::int64_t number;
    // The range joins signed and unsigned 32-bit values, so -1 and 4294967295 both give
    // 0xFFFFFFFF.
    if (!ParseInteger(token, &number) || number < -2147483648LL || number > 0xFFFFFFFFLL) return false;
    *value = static_cast<DWORD>(number);
    return true;
}

std::string FormatFloat(float value) {
    std::string text = ToChars(value);
    float back;
    // Comparing bits and not values keeps -0 apart from 0.
    if (ReadFloat(text, &back) && std::bit_cast<DWORD>(back) == std::bit_cast<DWORD>(value)) return text;
    // Reading through double can round twice; the double's own shortest text is exact.
    return ToChars(static_cast<double>(value));
}

std::string FormatDword(DWORD value) {
    // 65535 stays decimal, 65536 becomes 0x00010000; ParseDword reads both forms.
    if (value <= 0xFFFF) return std::to_string(value);
    return FormatHex(value);
}

std::string FormatHex(DWORD value) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08X", value);
    return buffer;
}

// Null for a number missing from the table, so callers must test before using the name.
const char* RenderStateName(DWORD state) { return Find(kRenderStates, state); }
const char* StageStateName(DWORD type) { return Find(kStageStates, type); }
const char* ResultName(HRESULT result) { return Find(kResults, static_cast<DWORD>(result)); }

// True for states whose DWORD carries a float's bits, where 0x3F800000 means 1.0 and not a large
// integer. Numbers not listed count as integers.
bool RenderStateIsFloat(DWORD state) {
    switch (state) {
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        case D3DRS_POINTSIZE:
        case D3DRS_POINTSIZE_MIN:
        case D3DRS_POINTSIZE_MAX:
        case D3DRS_POINTSCALE_A:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
        case D3DRS_PATCHSEGMENTS:
        case D3DRS_TWEENFACTOR: return true;
        default: return false;
    }
}

// The same test for texture stage states; it needs its own switch because the two sets of numbers
// overlap.
bool StageStateIsFloat(DWORD type) {
    switch (type) {
        case D3DTSS_BUMPENVMAT00:
        case D3DTSS_BUMPENVMAT01:
        case D3DTSS_BUMPENVMAT10:
        case D3DTSS_BUMPENVMAT11:
        case D3DTSS_BUMPENVLSCALE:
        case D3DTSS_BUMPENVLOFFSET:
        case D3DTSS_MIPMAPLODBIAS: return true;
        default: return false;
    }
}

}  // namespace d3d8::trace
