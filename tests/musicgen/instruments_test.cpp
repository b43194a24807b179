// The synthesised instruments: loops that join without a step, one-shots that end at rest.
#include "tools/musicgen/instruments.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace musicgen {
namespace {

TEST(Instruments, LoopsJoinAsSmoothlyAsTheyRun) {
    for (const XmInstrument& instrument : MakeInstruments()) {
        const XmSample& s = instrument.sample;
        if (s.loop == XmLoop::None) continue;
        int largestStep = 0;
        // Starts at the loop's second value so that the step into the loop from before it is not
        // counted.
        for (std::size_t i = s.loopStart + 1; i < s.loopStart + s.loopLength; ++i)
            largestStep = std::max(largestStep, std::abs(s.data[i] - s.data[i - 1]));
        // Wrapping from the last loop value to the first may jump no further than neighbours
        // inside the loop do, so the bound follows each waveform's own steepness.
        int seam = std::abs(s.data[s.loopStart] - s.data[s.loopStart + s.loopLength - 1]);
        EXPECT_LE(seam, largestStep) << instrument.name;
    }
}

TEST(Instruments, OneShotsEndAtRest) {
    for (const XmInstrument& instrument : MakeInstruments()) {
        const XmSample& s = instrument.sample;
        if (s.loop != XmLoop::None) continue;
        ASSERT_FALSE(s.data.empty()) << instrument.name;
        EXPECT_EQ(s.data.back(), 0) << instrument.name;
        // The eighth value from the end must be small too, so a single zero put after a loud tail
        // does not pass as rest.
        EXPECT_LT(std::abs(s.data[s.data.size() - 8]), 1000) << instrument.name;
    }
}

}  // namespace
}  // namespace musicgen
