// The recorder's call log and its queries.
#include "platform/d3d8/record/calllog.h"

#include <algorithm>

namespace d3d8 {

// Keeps the calls in one vector in order of arrival and answers queries by scanning it and
// comparing names exactly. The references and pointers handed out point into that vector, so a
// later Add, Called or Clear can leave them dangling. The two state queries build on FindAll and
// turn the call arguments into plain numbers.
RecordedCall& CallLog::Add(std::string name, std::vector<CallArg> args, HRESULT result) {
    RecordedCall& call = calls_.emplace_back();
    call.name = std::move(name);
    call.args = std::move(args);
    call.result = result;
    return call;
}

std::size_t CallLog::Count(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.name == name; }));
}

const RecordedCall* CallLog::Find(std::string_view name) const {
    for (const RecordedCall& call : calls_)
        if (call.name == name) return &call;
    return nullptr;
}

const RecordedCall* CallLog::Last(std::string_view name) const {
    // Scans from the back so the newest match is met first; `&*it` turns the reverse iterator into
    // a plain pointer to the entry.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

std::vector<const RecordedCall*> CallLog::FindAll(std::string_view name) const {
    std::vector<const RecordedCall*> found;
    for (const RecordedCall& call : calls_)
        if (call.name == name) found.push_back(&call);
    return found;
}

std::vector<std::string> CallLog::Names(std::initializer_list<std::string_view> only) const {
    std::vector<std::string> names;
    // Repeated calls stay in the result, and their order is the log's order, not that of `only`.
    for (const RecordedCall& call : calls_)
        if (only.size() == 0 || std::find(only.begin(), only.end(), call.name) != only.end())
            names.push_back(call.name);
    return names;
}

std::vector<std::pair<DWORD, DWORD>> CallLog::RenderStates() const {
    std::vector<std::pair<DWORD, DWORD>> states;
    // The result code is not looked at, so a logged call that failed is listed as well.
    for (const RecordedCall* call : FindAll("SetRenderState"))
        states.emplace_back(static_cast<DWORD>(call->Int(0)), static_cast<DWORD>(call->Int(1)));
    return states;
}

std::vector<std::array<DWORD, 3>> CallLog::StageStates() const {
    std::vector<std::array<DWORD, 3>> states;
    for (const RecordedCall* call : FindAll("SetTextureStageState"))
        states.push_back({static_cast<DWORD>(call->Int(0)), static_cast<DWORD>(call->Int(1)),
                          static_cast<DWORD>(call->Int(2))});
    return states;
}

}  // namespace d3d8
