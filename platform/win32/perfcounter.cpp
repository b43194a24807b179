// Performance counter over CLOCK_MONOTONIC (nanosecond ticks) unless a source is installed.
#include "platform/win32/perfcounter.h"

#include <time.h>

namespace {

class MonotonicCounter : public PerformanceCounterSource {
public:
    LONGLONG Frequency() override { return 1'000'000'000; }
    LONGLONG Count() override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<LONGLONG>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }
};

MonotonicCounter monotonicCounter;
PerformanceCounterSource* currentSource = &monotonicCounter;

}  // namespace

void PerformanceCounterSource::Sleep(DWORD milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

PerformanceCounterSource* SetPerformanceCounterSource(PerformanceCounterSource* source) {
    PerformanceCounterSource* previous = currentSource;
    currentSource = source ? source : &monotonicCounter;
    return previous == &monotonicCounter ? nullptr : previous;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = currentSource->Frequency();
    return frequency->QuadPart != 0;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    count->QuadPart = currentSource->Count();
    return TRUE;
}

void Sleep(DWORD milliseconds) { currentSource->Sleep(milliseconds); }
