// The reading of a stills request, as the page's ?at= hands it over: every wrong value is refused
// with what is wrong, never read as another value.
#include "app/stillsrequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(StillsRequest, ReadsTimesRateAndSize) {
    StillsRequest request;
    ASSERT_EQ(ReadStillsRequest({"--at", "44.5,0", "--fps", "20", "--size", "400x300"}, request), "");
    EXPECT_EQ(request.times, (std::vector<double>{44.5, 0.0}));
    EXPECT_EQ(request.fps, 20);
    EXPECT_EQ(request.width, 400);
    EXPECT_EQ(request.height, 300);

    StillsRequest defaults;
    ASSERT_EQ(ReadStillsRequest({"--at", "3"}, defaults), "");
    EXPECT_EQ(defaults.fps, DefaultFramesPerSecond);
    EXPECT_EQ(defaults.width, 0);  // the configuration's size
}

TEST(StillsRequest, RefusesEveryWrongValue) {
    const std::vector<Args> wrong = {
        {"--at", ""},                           // no time
        {"--at", "abc"},                        // not a number
        {"--at", "3s"},                         // a number and more
        {"--at", "-1"},                         // before the show
        {"--at", "112"},                        // past the show's end
        {"--at", "1,,2"},                       // an empty time
        {"--at", "inf"},                        // not finite
        {"--at", "3", "--fps", "0"},            // no frames
        {"--at", "3", "--fps", "241"},          // too many
        {"--at", "3", "--fps", "29.97"},        // frame rates are whole
        {"--at", "3", "--fps", "-20"},          // negative
        {"--at", "3", "--size", "400"},         // no height
        {"--at", "3", "--size", "400x300x2"},   // more than two sides
        {"--at", "3", "--size", "8x8"},         // too small
        {"--at", "3", "--size", "9000x300"},    // too large
        {"--at", "3", "--size", " 400x300"},    // not plain digits
        {"--at", "3", "--fps"},                 // a missing value
        {"--at", "3", "--loud", "1"},           // unknown
        {"--fps", "20"},                        // no time asked
    };
    for (const Args& args : wrong) {
        StillsRequest request;
        request.fps = 7;
        EXPECT_NE(ReadStillsRequest(args, request), "") << ::testing::PrintToString(args);
        EXPECT_EQ(request.fps, 7) << "a refused request changes nothing";
    }
}

}  // namespace
