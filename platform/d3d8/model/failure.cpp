// The failure reasons' texts and the last refused call of each thread.
#include "platform/d3d8/model/failure.h"

#include <iterator>

namespace d3d8 {
namespace {

constexpr const char* kTexts[] = {
#define OSTREL_D3D8_FAILURE_TEXT(id, text) text,
    OSTREL_D3D8_FAILURES(OSTREL_D3D8_FAILURE_TEXT)
#undef OSTREL_D3D8_FAILURE_TEXT
};

thread_local Failure lastFailure = Failure::None;

}  // namespace

const char* FailureText(Failure failure) {
    const auto i = static_cast<std::size_t>(failure);
    return i < std::size(kTexts) ? kTexts[i] : "an unknown reason";
}

HRESULT Refuse(Failure why) {
    lastFailure = why;
    return D3DERR_INVALIDCALL;
}

Failure LastFailure() { return lastFailure; }

}  // namespace d3d8
