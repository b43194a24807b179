#include "headers/3deng_dx8/timer.h"

#include "platform/win32/perfcounter.h"

namespace {

std::int64_t ReadCounter() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

}  // namespace

Timer::Timer() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency = f.QuadPart;
    pausedCount = 0;
}

void Timer::Start() {
    pausedCount = 0;
    startCount = ReadCounter();
}

void Timer::Pause() { pauseStartCount = ReadCounter(); }

void Timer::Resume() { pausedCount += ReadCounter() - pauseStartCount; }

std::int64_t Timer::ElapsedMs() const {
    const std::int64_t ticks = ReadCounter() - pausedCount - startCount;
    const std::int64_t ticksPerMs = frequency / 1000;
    if (ticksPerMs != 0) return ticks / ticksPerMs;
    // A counter slower than 1 kHz has no whole tick per millisecond: scale instead of dividing by
    // zero. A counter with no frequency at all reads as a stopped clock.
    if (frequency <= 0) return 0;
    return ticks * 1000 / frequency;
}
