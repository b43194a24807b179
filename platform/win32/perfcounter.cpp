// Performance counter over the system clock (systemclock.h) unless a source is installed.
#include "platform/win32/perfcounter.h"

#include "platform/win32/systemclock.h"

namespace {

class MonotonicCounter : public PerformanceCounterSource {
public:
    LONGLONG Frequency() override { return systemclock::Frequency; }
    LONGLONG Count() override { return systemclock::Count(); }
};

MonotonicCounter monotonicCounter;
// Never null, so the functions below call through it unchecked. The source is not owned and must
// outlive its installation.
PerformanceCounterSource* currentSource = &monotonicCounter;

}  // namespace

// Inherited by the monotonic counter; a source that doesn't override it sleeps on the system
// clock, whatever its own Count says.
void PerformanceCounterSource::Sleep(DWORD milliseconds) { systemclock::Sleep(milliseconds); }

PerformanceCounterSource* SetPerformanceCounterSource(PerformanceCounterSource* source) {
    PerformanceCounterSource* previous = currentSource;
    currentSource = source ? source : &monotonicCounter;
    // The built-in counter is reported as null, so handing the result back restores the earlier
    // state: installing A returns null, and passing that null returns A.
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
