// The recorder's call log: a call sink that keeps one entry per device or resource call (model/
// devicecall.h). Tests assert call sequences against it.
#pragma once

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/d3d8/model/devicecall.h"

namespace d3d8 {

class CallLog final : public CallSink {
public:
    void Called(const RecordedCall& call) override { calls_.push_back(call); }
    void Clear() { calls_.clear(); }

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::size_t Count(Call id) const;
    // First / last call of that id, or null.
    const RecordedCall* Find(Call id) const;
    const RecordedCall* Last(Call id) const;
    std::vector<const RecordedCall*> FindAll(Call id) const;
    // The calls' ids in order; with `only` given, just those in it.
    std::vector<Call> Ids(std::initializer_list<Call> only = {}) const;
    // SetRenderState calls in order as (state, value) pairs.
    std::vector<std::pair<DWORD, DWORD>> RenderStates() const;
    // SetTextureStageState calls in order as (stage, type, value).
    std::vector<std::array<DWORD, 3>> StageStates() const;

private:
    std::vector<RecordedCall> calls_;
};

}  // namespace d3d8
