// The performance counter and Sleep. The counter's source is replaceable: normally the monotonic
// clock; tests and the capture tool install a virtual source that they advance by hand.
#pragma once

#include "platform/win32/win32types.h"

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
void Sleep(DWORD milliseconds);

// A source of counter readings. The frequency is read when a Timer is constructed, so install a
// source before constructing the clocks that should follow it.
class PerformanceCounterSource {
public:
    virtual ~PerformanceCounterSource() = default;
    virtual LONGLONG Frequency() = 0;
    virtual LONGLONG Count() = 0;
    // Called by Sleep: a virtual source may advance instead of the thread waiting.
    virtual void Sleep(DWORD milliseconds);
};

// Installs `source` (not owned; null restores the monotonic clock) and returns the previous one.
PerformanceCounterSource* SetPerformanceCounterSource(PerformanceCounterSource* source);

// A counter that only moves when told to; Sleep does not advance it.
class VirtualCounter : public PerformanceCounterSource {
public:
    explicit VirtualCounter(LONGLONG frequency, LONGLONG start = 0) : frequency_(frequency), count_(start) {}
    LONGLONG Frequency() override { return frequency_; }
    LONGLONG Count() override { return count_; }
    void Sleep(DWORD) override {}
    void Advance(LONGLONG ticks) { count_ += ticks; }
    void AdvanceMs(double ms) { count_ += static_cast<LONGLONG>(ms * static_cast<double>(frequency_) / 1000.0); }

private:
    LONGLONG frequency_;
    LONGLONG count_;
};
