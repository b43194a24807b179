// Frame times per part of the show: each frame counts in the part its show time lies in (a part
// ends before its `to`), a part without frames is left out, and a dropped frame has no period.
#include "app/partreport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "show/showparts.h"

namespace {

// The table's rows as (part, frames, frames a second, median ms, max ms).
struct Row {
    std::string part;
    int frames;
    double perSecond, median, longest;
};

std::vector<Row> Rows(const std::string& table) {
    std::vector<Row> rows;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        Row row;
        const std::size_t numbers = line.find_first_of("0123456789");
        row.part = line.substr(0, line.find_last_not_of(' ', numbers - 1) + 1);
        double p95 = 0;
        std::istringstream(line.substr(numbers)) >> row.frames >> row.perSecond >> row.median >> p95 >> row.longest;
        rows.push_back(row);
    }
    return rows;
}

TEST(PartReport, CountsEachFrameInItsPart) {
    const double both = BothEffectsPart.from;
    const std::vector<TimedFrame> frames = {
        {0.0, 0.010}, {both - 0.001, 0.030}, {both, 0.020}, {both + 0.5, 0.020}, {BothEffectsPart.to, 0.005}};
    const std::vector<Row> rows = Rows(PerPartTable(frames));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].part, HeartScenePart.name);
    EXPECT_EQ(rows[0].frames, 2);
    EXPECT_DOUBLE_EQ(rows[0].perSecond, 50.0);  // 2 frames in 40 ms
    EXPECT_DOUBLE_EQ(rows[0].longest, 30.0);
    EXPECT_EQ(rows[1].part, BothEffectsPart.name);
    EXPECT_EQ(rows[1].frames, 2);
    EXPECT_DOUBLE_EQ(rows[1].median, 20.0);
    EXPECT_EQ(rows[2].part, StarfieldPart.name);
    EXPECT_EQ(rows[2].frames, 1);
    EXPECT_EQ(rows[3].part, WholeShowPart.name);
    EXPECT_EQ(rows[3].frames, 5);

    const std::vector<Row> heartOnly = Rows(PerPartTable({{1.0, 0.016}}));
    ASSERT_EQ(heartOnly.size(), 2u);  // the parts without frames are left out
    EXPECT_EQ(heartOnly[1].part, WholeShowPart.name);
}

TEST(PartReport, FramePeriodsRunFromStartToStart) {
    FramePeriods periods;
    periods.FrameStarts(1.0, 100.0);
    periods.FrameStarts(1.5, 100.02);
    periods.FrameStarts(2.0, 100.05);
    periods.Drop();  // the clock jumped: the frame at 2.0 has no period
    periods.FrameStarts(50.0, 100.10);
    periods.FrameStarts(50.1, 100.11);
    const std::vector<TimedFrame>& frames = periods.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].show, 1.0);
    EXPECT_NEAR(frames[0].seconds, 0.02, 1e-9);
    EXPECT_DOUBLE_EQ(frames[1].show, 1.5);
    EXPECT_DOUBLE_EQ(frames[2].show, 50.0);
    EXPECT_NEAR(frames[2].seconds, 0.01, 1e-9);
}

}  // namespace
