// Numbers and names as device call traces write them (see docs/trace-format.md): integers in
// decimal or 0x hexadecimal, floats as strtod reads them, DWORDs that may be given as `f:<float>`,
// and the symbolic names a writer adds as comments. Shared by the trace writer and the replayer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/d3d8/d3d8.h"

namespace d3d8::trace {

// Decimal with an optional sign, or hexadecimal with `0x`; the whole token must be the number
// and it must fit in 64 bits.
bool ParseInteger(std::string_view token, std::int64_t* value);
// Decimal text as strtod reads it (inf and nan included), narrowed to single precision; finite
// values beyond the float range are refused rather than turned into infinities.
bool ParseFloat(std::string_view token, float* value);
// An integer from -2^31 to 2^32 - 1 (negative values as their two's complement bits), or
// `f:<float>` for the bit pattern of that single-precision float.
bool ParseDword(std::string_view token, DWORD* value);

// The shortest decimal text that reads back (strtod, then narrowed to float) to exactly `value`.
std::string FormatFloat(float value);
// `value` as a trace writes DWORDs: decimal up to 0xFFFF, hexadecimal above.
std::string FormatDword(DWORD value);
// A colour or other bit pattern, always as 0x%08X.
std::string FormatHex(DWORD value);

// Symbolic names of render states (D3DRS_ without the prefix) and texture-stage states
// (D3DTSS_ without the prefix); null for numbers without a name.
const char* RenderStateName(DWORD state);
const char* StageStateName(DWORD type);
// Whether the state holds a float bit pattern (POINTSIZE, FOGSTART ...), so a writer can give
// it as `f:<float>`.
bool RenderStateIsFloat(DWORD state);
bool StageStateIsFloat(DWORD type);
// The name of a device result (D3DERR_INVALIDCALL ...), or null.
const char* ResultName(HRESULT result);

}  // namespace d3d8::trace
