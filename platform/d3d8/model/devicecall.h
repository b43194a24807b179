// One call made on a device model or its resources, as the device's call sinks receive it: the
// call's id (calltable.h), the arguments, the result and copies of what pointers pointed to (matrices, lights,
// materials, viewports, clear rectangles, the vertex and index bytes a draw read).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/d3d8/model/calltable.h"
#include "platform/d3d8/model/drawrecord.h"

namespace d3d8 {

// One argument: an integer (DWORD, UINT, enums, BOOL), a float, or an object pointer (kept for
// identity comparisons only; the object may be gone).
struct CallArg {
    enum class Kind { Integer, Float, Pointer };
    Kind kind = Kind::Integer;
    std::uint64_t integer = 0;
    float real = 0.0f;
    const void* pointer = nullptr;

    static CallArg Int(std::uint64_t v) { return {Kind::Integer, v, 0.0f, nullptr}; }
    static CallArg Real(float v) { return {Kind::Float, 0, v, nullptr}; }
    static CallArg Ptr(const void* p) { return {Kind::Pointer, 0, 0.0f, p}; }
};

struct RecordedCall {
    Call id{};
    std::vector<CallArg> args;
    HRESULT result = D3D_OK;
    const void* object = nullptr;  // for resource calls: the resource; for device calls: null
    std::optional<D3DMATRIX> matrix;
    std::optional<D3DLIGHT8> light;
    std::optional<D3DMATERIAL8> material;
    std::optional<D3DVIEWPORT8> viewport;
    std::optional<RECT> rect;
    std::vector<D3DRECT> rects;
    std::optional<RecordedDraw> draw;

    // Argument n as an integer / float / pointer; the wrong kind or a missing argument throws
    // std::out_of_range so a test fails loudly.
    std::uint64_t Int(std::size_t n) const;
    float Float(std::size_t n) const;
    const void* Pointer(std::size_t n) const;
    std::string_view Name() const { return CallName(id); }
};

// Receives each call made on a device (and its resources) after the device ran it, with its
// result: the call log tests assert on, the writer of a trace recording.
class CallSink {
public:
    virtual ~CallSink() = default;
    virtual void Called(const RecordedCall& call) = 0;
    // Whether draws should carry a copy of what they read; without any sink that wants it no
    // copy is made.
    virtual bool WantsDrawData() const { return true; }
    // A sink that is done is dropped by the device after the call it was handed.
    virtual bool Done() const { return false; }
};

}  // namespace d3d8
