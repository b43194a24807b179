#include "platform/picture/letterbox.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct Case {
    int outerWidth, outerHeight;
    int x, y, width, height;
};

TEST(Letterbox, FitsTheShowsShapeCentredWithBars) {
    const Case cases[] = {
        {800, 600, 0, 0, 800, 600},        // the exact shape: no bars
        {1920, 1080, 240, 0, 1440, 1080},  // 16:9: pillarboxed
        {1280, 720, 160, 0, 960, 720},
        {3840, 2160, 480, 0, 2880, 2160},
        {390, 844, 0, 275, 390, 293},      // a phone upright: letterboxed, rounded
        {799, 600, 0, 0, 799, 599},        // a pixel short of 4:3 still fills its width
        {1281, 720, 160, 0, 960, 720},     // the odd pixel of the bars goes right
        {1, 1000, 0, 499, 1, 1},           // never thinner than a pixel
    };
    for (const Case& c : cases) {
        const picture::PictureRect r = picture::Letterbox(c.outerWidth, c.outerHeight);
        SCOPED_TRACE(::testing::Message() << c.outerWidth << "x" << c.outerHeight);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
    }
}

TEST(Letterbox, DegenerateAreaGivesNothing) {
    for (auto [w, h] : {std::pair{0, 600}, {800, 0}, {-4, 3}}) {
        const picture::PictureRect r = picture::Letterbox(w, h);
        EXPECT_EQ(r.width, 0);
        EXPECT_EQ(r.height, 0);
    }
    EXPECT_EQ(picture::Letterbox(800, 600, 0, 3).width, 0);
}

TEST(Letterbox, AtMostPixelsKeepsTheShapeAndTheCentre) {
    const picture::PictureRect small{0, 275, 390, 293};
    const picture::PictureRect same = picture::AtMostPixels(small, 1024 * 768);
    EXPECT_EQ(same.width, 390);  // under the cap: as it is, even a rounded shape
    EXPECT_EQ(same.height, 293);
    const picture::PictureRect big = picture::AtMostPixels({480, 0, 2880, 2160}, 1024 * 768);
    EXPECT_EQ(big.width, 1024);
    EXPECT_EQ(big.height, 768);
    EXPECT_EQ(big.x, 480 + (2880 - 1024) / 2);
    EXPECT_EQ(big.y, (2160 - 768) / 2);
    const picture::PictureRect between = picture::AtMostPixels({0, 0, 1600, 1200}, 1000000);
    EXPECT_EQ(between.width * 3, between.height * 4);
    EXPECT_LE(between.width * between.height, 1000000);
    EXPECT_GT((between.width + 4) * (between.height + 3), 1000000);
}

}  // namespace
