// Why a call failed with D3DERR_INVALIDCALL: one list of reasons, each with its text. The device
// model notes the reason of the last call it refused, per thread as the platform's last-error
// value is, so tools can say why a call failed and tests can assert the reason.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

// X(enumerator, text)
#define OSTREL_D3D8_FAILURES(X)                                                                          \
    X(None, "no call was refused")                                                                       \
    X(NullPointer, "a pointer the call needs is null")                                                   \
    /* Presentation parameters */                                                                        \
    X(TooManyBackBuffers, "more back buffers than a device can have (the count it can give is written back)") \
    X(EmptyBackBuffer, "a back buffer width or height of 0")                                             \
    X(BackBufferTooLarge, "a back buffer larger than the largest texture")                               \
    X(BackBufferFormat, "a back buffer format that cannot be rendered to")                               \
    X(SwapEffect, "an unknown swap effect")                                                              \
    X(MultiSample, "multisampling needs DISCARD and a sample count of 2 to the device's maximum")         \
    X(AutoDepthFormat, "the automatic depth-stencil format is not a depth format")                      \
    X(NoBackend, "a device model without a backend")                                                     \
    X(DeviceType, "a device type this platform does not offer")                                          \
    X(AdapterOutOfRange, "an adapter or mode number beyond those listed")                                \
    X(VertexProcessing, "not exactly one vertex-processing flag")                                        \
    X(FullScreenMode, "a full-screen size, format or rate that is not one of the adapter's modes")       \
    /* States */                                                                                         \
    X(NoDirect3D, "the device was made without a Direct3D object")                                       \
    X(UnknownStateType, "a state, transform, stage state or back buffer type Direct3D 8 does not have")  \
    X(IndexOutOfRange, "an index (back buffer, light, stage, stream) beyond what the device has")         \
    X(ViewportOutsideTarget, "an empty viewport or one reaching outside the render target")              \
    X(UnknownLightType, "an unknown light type")                                                         \
    X(LightNeverSet, "the light was never set or enabled")                                               \
    X(ForeignObject, "the object is not one of this device's")                                           \
    X(ShaderHandle, "programmable shaders are not offered: FVF codes only")                              \
    X(PixelShader, "pixel shaders are not offered")                                                      \
    /* Resources */                                                                                      \
    X(ResourceSize, "a size of 0, or larger than the device allows")                                     \
    X(ResourceUsage, "a usage the resource cannot have")                                                 \
    X(ResourcePool, "an unknown pool, or one the resource cannot live in")                               \
    X(ResourceFormat, "a format the resource cannot have")                                               \
    X(TooManyLevels, "more mip levels than the size has")                                                \
    X(BufferTooSmall, "a buffer smaller than one vertex or index of its format")                         \
    X(UpdateTextureKinds, "UpdateTexture needs a system-memory source and a default-pool destination of one format") \
    X(NoMatchingLevel, "no source level matches the destination's size, or too few follow it")           \
    X(Locked, "locked already, or locked while the call needs it unlocked")                              \
    X(NotLocked, "unlocked without a lock")                                                              \
    X(LockOutside, "a lock rectangle or range outside the resource")                                     \
    X(NotLockable, "the surface cannot be locked")                                                       \
    X(LevelOutOfRange, "a mip level the texture does not have")                                          \
    /* Targets */                                                                                        \
    X(NotRenderTarget, "the colour surface is not a render target")                                      \
    X(NotDepthSurface, "the depth surface is not a depth-stencil surface")                               \
    X(DepthSurfaceTooSmall, "the depth surface is smaller than the colour target or differs in multisampling") \
    X(DepthSurfaceRead, "a depth-stencil surface cannot be read back")                                  \
    X(NothingPresented, "nothing was presented yet")                                                     \
    X(NotReadable, "the backend cannot read or write the surface's pixels")                              \
    X(TargetUnusable, "the render target cannot be bound for drawing")                                   \
    /* Draws */                                                                                          \
    X(PrimitiveCount, "an unknown primitive type, no primitives, or more than the caps' maximum")        \
    X(NoVertexFormat, "no drawable FVF set with SetVertexShader")                                       \
    X(StrideTooSmall, "a vertex stride smaller than the FVF's vertex")                                   \
    X(NoStreamSource, "no vertex buffer (or index buffer) set for a draw from buffers")                  \
    X(OutsideBuffer, "the draw would read outside a buffer")                                             \
    X(IndexOutsideRange, "an index outside [minIndex, minIndex + numVertices)")                          \
    X(IndexFormat, "an index format other than INDEX16 and INDEX32")                                     \
    X(FillMode, "a fill mode the device's GL profile cannot draw (OpenGL ES draws solid only)")          \
    X(PointSizeRange, "POINTSIZE_MIN above the largest point the GL context draws (caps' MaxPointSize)") \
    /* Clear and scenes */                                                                               \
    X(ClearFlags, "Clear flags empty or unknown, or rectangles counted but not given")                  \
    X(NoDepthSurface, "depth or stencil cleared without a depth-stencil surface")                        \
    X(NoStencil, "stencil cleared on a depth format without stencil")                                    \
    X(ClearDepth, "a Clear depth outside 0..1")                                                          \
    X(SceneOpen, "BeginScene inside a scene")                                                            \
    X(SceneNotOpen, "EndScene outside a scene")                                                          \
    /* Trace recording */                                                                                \
    X(NotAModel, "the device is not a device model")                                                     \
    X(FrameRange, "no frames, or a first frame already past")                                            \
    X(RecordingInProgress, "a recording is in progress")

// Turns the single list of reasons into an enumeration, and declares the calls that note a reason
// and read it back. A refusing call returns the result of Refuse, which stores the reason for the
// calling thread; LastFailure fetches it and FailureText puts it into words. For example, after
// Refuse(Failure::NotLocked), LastFailure gives NotLocked and its text is "unlocked without a
// lock". Nothing here resets the reason when a call succeeds, so it is meaningful only straight
// after a failed call on the same thread.
enum class Failure : int {
// Keeps the name of each pair and drops the text. The table of texts is expanded from the same
// list with the opposite choice, so the two cannot get out of step.
#define OSTREL_D3D8_FAILURE_ENUMERATOR(id, text) id,
    // Values follow the list order from 0: None is 0, NullPointer 1, TooManyBackBuffers 2.
    // FailureText uses the value as an index into the texts, so entries must not be given explicit
    // numbers. Inserting or moving an entry changes the values of those after it, which matters to
    // anything that keeps the number rather than the name.
    OSTREL_D3D8_FAILURES(OSTREL_D3D8_FAILURE_ENUMERATOR)
#undef OSTREL_D3D8_FAILURE_ENUMERATOR
};

// Looks the text up by the enumerator's value. A value outside the list gets "an unknown reason";
// a negative one does too, since it becomes a huge number when converted to an unsigned index. The
// result points to a string literal, so it stays valid and must not be freed.
const char* FailureText(Failure failure);
// Notes `why` as this thread's last refused call and returns D3DERR_INVALIDCALL.
HRESULT Refuse(Failure why);
// The reason of this thread's last refused call (None before any).
Failure LastFailure();

}  // namespace d3d8
