// Internal to the performance counter: the system's own clock and wait, one version per build
// (systemclock.cpp natively, systemclock_web.cpp in the browser).
#pragma once

#include "platform/win32/win32types.h"

namespace systemclock {

// Ticks per second of Count(); the same on every machine so that figures compare.
constexpr LONGLONG Frequency = 1'000'000'000;
// Nanoseconds from an arbitrary fixed start; never goes back.
LONGLONG Count();
// What Sleep does on the real clock.
void Sleep(DWORD milliseconds);

}  // namespace systemclock
