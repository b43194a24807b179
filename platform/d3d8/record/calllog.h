// The recorder's call log: a call sink that keeps one entry per device or resource call (model/
// devicecall.h). Tests assert call sequences against it.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d8/model/devicecall.h"

namespace d3d8 {

class CallLog final : public CallSink {
public:
    void Called(const RecordedCall& call) override { calls_.push_back(call); }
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
