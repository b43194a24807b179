/*
 * Checks the millisecond timer against a counter the tests move by hand, so that readings are
 * exact. A VirtualClock is installed before the timer starts, the test advances its ticks, and
 * ElapsedMs turns the difference since Start into milliseconds. The clock must outlive the
 * readings, because its destructor puts the previous source back. The last test installs none and
 * uses the real counter.
 */
#include "headers/3deng_dx8/timer.h"

#include <gtest/gtest.h>

#include "platform/win32/perfcounter.h"

namespace {

// Installs a virtual counter for the test's lifetime.
class VirtualClock {
public:
    // The counter is a member built before the body runs, so the installed pointer refers to a
    // finished object.
    explicit VirtualClock(LONGLONG frequency) : counter(frequency, 1'000'000) {
        previous = SetPerformanceCounterSource(&counter);
    }
    ~VirtualClock() { SetPerformanceCounterSource(previous); }
    VirtualCounter counter;

private:
    PerformanceCounterSource* previous;
};

TEST(Timer, StartsAtZeroAndCountsWholeMilliseconds) {
    VirtualClock clock(1'000'000);
    Timer t;
    t.Start();
    EXPECT_EQ(t.ElapsedMs(), 0);
    // 2,999 ticks at 1,000 per millisecond are cut to 2, not rounded to 3.
    clock.counter.Advance(2'999);
    EXPECT_EQ(t.ElapsedMs(), 2);
    clock.counter.Advance(1);
    EXPECT_EQ(t.ElapsedMs(), 3);
    t.Start();
    EXPECT_EQ(t.ElapsedMs(), 0);
}

TEST(Timer, PauseIsSubtractedOnlyAtResume) {
    VirtualClock clock(1'000'000);
    Timer t;
    t.Start();
    clock.counter.AdvanceMs(1000);
    t.Pause();
    clock.counter.AdvanceMs(500);
    // While paused the reading still runs on; Resume then takes off the 500 ms.
    EXPECT_EQ(t.ElapsedMs(), 1500);
    t.Resume();
    EXPECT_EQ(t.ElapsedMs(), 1000);
}

// The divisor is 3,579,545 / 1000 cut to 3579. One second gives 1000.15, read as 1000; ten seconds
// give 10001.5, read as 10001.
TEST(Timer, WholeTicksPerMillisecondDivisor) {
    VirtualClock clock(3'579'545);
    Timer t;
    t.Start();
    clock.counter.Advance(3'579'545);  // one real second
    EXPECT_EQ(t.ElapsedMs(), 3'579'545 / 3579);
    EXPECT_EQ(t.ElapsedMs(), 1000);
    clock.counter.Advance(3'579'545 * 9LL);  // ten seconds read 0.015 % fast
    EXPECT_EQ(t.ElapsedMs(), 35'795'450 / 3579);
}

TEST(Timer, SlowOrMissingCounterDoesNotFault) {
    {
        // Below 1000 Hz the whole-tick divisor would be 0. Here 250 ticks at 500 Hz must still
        // read 500 ms, and a frequency of 0 reads 0.
        VirtualClock clock(500);
        Timer t;
        t.Start();
        clock.counter.Advance(250);
        EXPECT_EQ(t.ElapsedMs(), 500);
    }
    {
        VirtualClock clock(0);
        Timer t;
        t.Start();
        clock.counter.Advance(250);
        EXPECT_EQ(t.ElapsedMs(), 0);
    }
}

TEST(Timer, LongReadingsStayUnsignedForCallers) {
    VirtualClock clock(1000);
    Timer t;
    t.Start();
    // 2^31 + 5 milliseconds no longer fit a signed 32-bit value; the cast recovers them.
    clock.counter.Advance((1LL << 31) + 5);
    EXPECT_EQ(static_cast<std::uint32_t>(t.ElapsedMs()), 2147483653u);
}

TEST(Timer, MonotonicClockAdvances) {
    Timer t;
    t.Start();
    Sleep(20);
    EXPECT_GE(t.ElapsedMs(), 19);
}

}  // namespace
