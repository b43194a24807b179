// The recorder's call log and its queries.
#include "platform/d3d8/record/calllog.h"

#include <algorithm>

namespace d3d8 {

// Answers questions about the recorded calls by scanning them in order from the start, or from the
// end for Last. Find, Last and FindAll return pointers into the log's own vector, so they hold
// only until the next call is recorded or the log is cleared. RenderStates and StageStates build
// on FindAll and copy the arguments out, so their results outlive the log.
std::size_t CallLog::Count(Call id) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.id == id; }));
}

const RecordedCall* CallLog::Find(Call id) const {
    for (const RecordedCall& call : calls_)
        if (call.id == id) return &call;
    return nullptr;
}

const RecordedCall* CallLog::Last(Call id) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

std::vector<const RecordedCall*> CallLog::FindAll(Call id) const {
    std::vector<const RecordedCall*> found;
    for (const RecordedCall& call : calls_)
        if (call.id == id) found.push_back(&call);
    return found;
}

std::vector<Call> CallLog::Ids(std::initializer_list<Call> only) const {
    std::vector<Call> ids;
    // An empty list lets every id through. Repeated calls stay repeated, so the result can be
    // compared as a sequence.
    for (const RecordedCall& call : calls_)
        if (only.size() == 0 || std::find(only.begin(), only.end(), call.id) != only.end()) ids.push_back(call.id);
    return ids;
}

std::vector<std::pair<DWORD, DWORD>> CallLog::RenderStates() const {
    std::vector<std::pair<DWORD, DWORD>> states;
    // Relies on the state being recorded as argument 0 and its value as argument 1.
    for (const RecordedCall* call : FindAll(Call::SetRenderState))
        states.emplace_back(static_cast<DWORD>(call->Int(0)), static_cast<DWORD>(call->Int(1)));
    return states;
}

std::vector<std::array<DWORD, 3>> CallLog::StageStates() const {
    std::vector<std::array<DWORD, 3>> states;
    for (const RecordedCall* call : FindAll(Call::SetTextureStageState))
        states.push_back({static_cast<DWORD>(call->Int(0)), static_cast<DWORD>(call->Int(1)),
                          static_cast<DWORD>(call->Int(2))});
    return states;
}

}  // namespace d3d8
