// The monotonic clock in nanosecond ticks, and a Sleep that waits on the thread.
#include "platform/win32/systemclock.h"

#include <time.h>

namespace systemclock {

LONGLONG Count() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<LONGLONG>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void Sleep(DWORD milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace systemclock
