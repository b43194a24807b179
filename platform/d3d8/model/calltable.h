// The calls a device model reports to its call sinks (devicecall.h), in one table: each call's
// id, its name, the kinds of the arguments it is recorded with and the number of arguments of
// its line in a call trace (docs/trace-format.md). The model's reporting, the call log, the
// trace recording, the trace writer and the replayer all name calls by these ids.
#pragma once

#include <iosfwd>
#include <string_view>

namespace d3d8 {

// The trace line's argument count of a call that no trace writes, and of one whose count
// varies (the replayer's handler checks it).
inline constexpr int kNoTraceLine = -2;
inline constexpr int kVaryingArgs = -1;

// Recorded arguments, a letter each: i an integer (DWORD, UINT, enumeration, BOOL), f a float,
// p a pointer.
//
// Calls on the device: X(method, recorded arguments, trace line's argument count)
#define OSTREL_D3D8_DEVICE_CALLS(X)                         \
    X(GetDirect3D, "", kNoTraceLine)                        \
    X(GetDeviceCaps, "", kNoTraceLine)                      \
    X(GetDisplayMode, "", kNoTraceLine)                     \
    X(GetCreationParameters, "", kNoTraceLine)              \
    X(Present, "pppp", 0)                                   \
    X(GetBackBuffer, "iip", kNoTraceLine)                   \
    X(CreateTexture, "iiiiiip", 7)                          \
    X(CreateVertexBuffer, "iiiip", kNoTraceLine)            \
    X(CreateIndexBuffer, "iiiip", kNoTraceLine)             \
    X(UpdateTexture, "pp", kNoTraceLine)                    \
    X(SetRenderTarget, "pp", 1)                             \
    X(GetRenderTarget, "p", kNoTraceLine)                   \
    X(GetDepthStencilSurface, "p", kNoTraceLine)            \
    X(BeginScene, "", 0)                                    \
    X(EndScene, "", 0)                                      \
    X(Clear, "ipiifi", 4)                                   \
    X(SetTransform, "ip", 17)                               \
    X(GetTransform, "i", kNoTraceLine)                      \
    X(SetViewport, "p", 6)                                  \
    X(GetViewport, "", kNoTraceLine)                        \
    X(SetMaterial, "p", 17)                                 \
    X(GetMaterial, "", kNoTraceLine)                        \
    X(SetLight, "ip", 27)                                   \
    X(GetLight, "i", kNoTraceLine)                          \
    X(LightEnable, "ii", 2)                                 \
    X(GetLightEnable, "i", kNoTraceLine)                    \
    X(SetRenderState, "ii", 2)                              \
    X(GetRenderState, "i", kNoTraceLine)                    \
    X(GetTexture, "i", kNoTraceLine)                        \
    X(SetTexture, "ip", 2)                                  \
    X(GetTextureStageState, "ii", kNoTraceLine)             \
    X(SetTextureStageState, "iii", 3)                       \
    X(DrawPrimitive, "iii", kNoTraceLine)                   \
    X(DrawIndexedPrimitive, "iiiii", kNoTraceLine)          \
    X(DrawPrimitiveUP, "iipi", 2)                           \
    X(DrawIndexedPrimitiveUP, "iiiipipi", 3)                \
    X(SetVertexShader, "i", 1)                              \
    X(GetVertexShader, "", kNoTraceLine)                    \
    X(DeleteVertexShader, "i", kNoTraceLine)                \
    X(SetPixelShader, "i", kNoTraceLine)                    \
    X(GetPixelShader, "", kNoTraceLine)                     \
    X(SetStreamSource, "ipi", kNoTraceLine)                 \
    X(GetStreamSource, "i", kNoTraceLine)                   \
    X(SetIndices, "pi", kNoTraceLine)                       \
    X(GetIndices, "", kNoTraceLine)

// Calls on resources, which no trace writes: X(resource, method, recorded arguments). The id is
// resource and method (TextureLockRect), as two resources have methods of one name.
#define OSTREL_D3D8_RESOURCE_CALLS(X) \
    X(Surface, LockRect, "i")         \
    X(Surface, UnlockRect, "")        \
    X(Texture, GetSurfaceLevel, "i")  \
    X(Texture, LockRect, "ii")        \
    X(Texture, UnlockRect, "i")       \
    X(Buffer, Lock, "iii")            \
    X(Buffer, Unlock, "")             \
    X(Buffer, GetDesc, "")

#define OSTREL_D3D8_DEVICE_CALL_ID(method, args, traceArgs) method,
#define OSTREL_D3D8_RESOURCE_CALL_ID(resource, method, args) resource##method,
enum class Call {
    OSTREL_D3D8_DEVICE_CALLS(OSTREL_D3D8_DEVICE_CALL_ID) OSTREL_D3D8_RESOURCE_CALLS(OSTREL_D3D8_RESOURCE_CALL_ID)
};
#undef OSTREL_D3D8_DEVICE_CALL_ID
#undef OSTREL_D3D8_RESOURCE_CALL_ID

struct CallShape {
    Call call;
    std::string_view name;
    std::string_view args;  // the recorded arguments' kinds
    int traceArgs;          // the trace line's argument count, kNoTraceLine or kVaryingArgs
};

#define OSTREL_D3D8_DEVICE_CALL_SHAPE(method, args, traceArgs) {Call::method, #method, args, traceArgs},
#define OSTREL_D3D8_RESOURCE_CALL_SHAPE(resource, method, args) \
    {Call::resource##method, #method, args, kNoTraceLine},
inline constexpr CallShape kCalls[] = {
    OSTREL_D3D8_DEVICE_CALLS(OSTREL_D3D8_DEVICE_CALL_SHAPE) OSTREL_D3D8_RESOURCE_CALLS(OSTREL_D3D8_RESOURCE_CALL_SHAPE)};
#undef OSTREL_D3D8_DEVICE_CALL_SHAPE
#undef OSTREL_D3D8_RESOURCE_CALL_SHAPE

constexpr const CallShape& ShapeOf(Call call) { return kCalls[static_cast<int>(call)]; }
constexpr std::string_view CallName(Call call) { return ShapeOf(call).name; }

// For test messages: the call's name.
std::ostream& operator<<(std::ostream& out, Call call);

}  // namespace d3d8
