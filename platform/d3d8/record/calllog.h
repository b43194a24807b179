// The recorder's call log: one entry per device or resource call with its arguments, result and
// copies of what pointers pointed to (matrices, lights, materials, viewports, clear rectangles,
// the vertex and index bytes a draw read). Tests assert call sequences against it.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d8/d3d8.h"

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

// What a draw read, copied at the moment of the draw.
struct RecordedDraw {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    DWORD fvf = 0;
    UINT stride = 0;
    bool indexed = false;
    bool userPointer = false;
    // Non-indexed: `vertices` holds vertexCount vertices from firstVertex on.
    UINT firstVertex = 0;
    UINT vertexCount = 0;
    // Indexed: `indices` holds the indexCount indices read; `vertices` holds numVertices
    // vertices starting at baseVertex + minIndex, so index i is vertex (i - minIndex).
    D3DFORMAT indexFormat = D3DFMT_INDEX16;
    UINT firstIndex = 0;
    UINT indexCount = 0;
    UINT baseVertex = 0;
    UINT minIndex = 0;
    UINT numVertices = 0;
    std::vector<BYTE> vertices;
    std::vector<BYTE> indices;
    // The textures bound at the draw, by stage (identity only).
    const void* textures[D3D8_MAX_TEXTURE_STAGES] = {};

    // Index n of the draw as a number.
    DWORD Index(UINT n) const;
    // Start of the bytes of vertex n of the draw (n counts from firstVertex, or from minIndex).
    const BYTE* Vertex(UINT n) const { return vertices.data() + static_cast<std::size_t>(n) * stride; }
};

struct RecordedCall {
    std::string name;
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
};

class CallLog {
public:
    RecordedCall& Add(std::string name, std::vector<CallArg> args, HRESULT result);
    void Clear() { calls_.clear(); }

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::size_t Count(std::string_view name) const;
    // First / last call of that name, or null.
    const RecordedCall* Find(std::string_view name) const;
    const RecordedCall* Last(std::string_view name) const;
    std::vector<const RecordedCall*> FindAll(std::string_view name) const;
    // The names in order; with `only` given, just the calls whose name is in it.
    std::vector<std::string> Names(std::initializer_list<std::string_view> only = {}) const;
    // SetRenderState calls in order as (state, value) pairs.
    std::vector<std::pair<DWORD, DWORD>> RenderStates() const;
    // SetTextureStageState calls in order as (stage, type, value).
    std::vector<std::array<DWORD, 3>> StageStates() const;

private:
    std::vector<RecordedCall> calls_;
};

}  // namespace d3d8
