// A virtual performance counter in milliseconds, installed for a test's lifetime so that every
// clock constructed after it (effects, timelines) moves only when the test says so.
#pragma once

#include "platform/win32/perfcounter.h"

struct ManualClock {
    ManualClock() { previous = SetPerformanceCounterSource(&counter); }
    ~ManualClock() { SetPerformanceCounterSource(previous); }
    void AdvanceMs(LONGLONG ms) { counter.Advance(ms); }
    // To `ms` after the clock was installed.
    void SetMs(LONGLONG ms) { counter.Advance(ms - counter.Count()); }

    VirtualCounter counter{1000};
    PerformanceCounterSource* previous = nullptr;
};
