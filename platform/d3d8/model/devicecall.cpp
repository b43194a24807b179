// Argument access of recorded calls; call ids as text.
#include "platform/d3d8/model/devicecall.h"

#include <ostream>
#include <stdexcept>

namespace d3d8 {
namespace {

// Int, Float and Pointer share one check of index and kind, then copy out the field that kind
// fills.
const CallArg& ArgOfKind(const std::vector<CallArg>& args, std::size_t n, CallArg::Kind kind) {
    // The size test must come first: it keeps args[n] within the vector.
    if (n >= args.size() || args[n].kind != kind) throw std::out_of_range("recorded call has no such argument");
    return args[n];
}

}  // namespace

std::uint64_t RecordedCall::Int(std::size_t n) const { return ArgOfKind(args, n, CallArg::Kind::Integer).integer; }
float RecordedCall::Float(std::size_t n) const { return ArgOfKind(args, n, CallArg::Kind::Float).real; }
const void* RecordedCall::Pointer(std::size_t n) const { return ArgOfKind(args, n, CallArg::Kind::Pointer).pointer; }

// Resource names are not printed: SurfaceLockRect and TextureLockRect both give LockRect.
std::ostream& operator<<(std::ostream& out, Call call) { return out << CallName(call); }

}  // namespace d3d8
