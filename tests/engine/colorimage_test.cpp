// Colour images from noise fields: the packed-colour blend, allocation, mapping a field, and the
// show's noise image.
#include "headers/3deng_dx8/colorimage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The weight t runs from low at 0 to high at 1 in each 8-bit channel, alpha included, and
// fractions are cut off, not rounded. In the last row 255 * 1.5 = 382.5 becomes 382, whose low 8
// bits are 0x7E, and the excess must not spill into the next channel.
TEST(LerpPacked, BlendsEachChannel) {
    const struct {
        PackedColor high, low;
        float t;
        PackedColor expected;
    } cases[] = {
        {0xFFFFFFFF, 0xFF000000, 0.5f, 0xFF7F7F7F},  // 127.5 truncates; alpha stays 255
        {0xFFFFFFFF, 0xFF000000, 0.0f, 0xFF000000},
        {0xFFFFFFFF, 0xFF000000, 1.0f, 0xFFFFFFFF},
        {0x12345678, 0x9ABCDEF0, 0.0f, 0x9ABCDEF0},
        {0x12345678, 0x9ABCDEF0, 1.0f, 0x12345678},
        {0x00FF00FF, 0xFF00FF00, 1.0f, 0x00FF00FF},
        {0x80402010, 0x00000000, 0.5f, 0x40201008},  // channels stay in place
        {0x00000000, 0xFFFFFFFF, 0.25f, 0xBFBFBFBF},  // 255 - 63.75 = 191.25, truncated
        {0xFFFFFFFF, 0xFF000000, 1.5f, 0xFF7E7E7E},  // 382 kept to its own 8 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(LerpPacked(c.high, c.low, c.t), c.expected) << std::hex << c.high << " " << c.low << " " << c.t;
}

// Width and height are passed as powers of two but depth as a plain count: 2, 1, 3 gives 4 x 2
// pixels in 3 slices, so 8 per slice and 24 in total.
TEST(ColorImage, AllocateFillsOpaqueWhite) {
    ColorImage image;
    EXPECT_EQ(image.pixels, nullptr);
    image.Allocate(2, 1, 3, 25.0f);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.sliceSize, 8);
    EXPECT_EQ(image.count, 24u);
    for (std::uint32_t i = 0; i < image.count; ++i) ASSERT_EQ(image.pixels[i], 0xFFFFFFFFu) << i;
    image.Release();
    EXPECT_EQ(image.pixels, nullptr);
}

// Sample i holds i / 255, so a black-to-white blend turns it into a grey close to i, and a sample
// taken from a distant place shows up as the wrong shade.
NoiseField NumberedField(int width, int height, int depth) {
    NoiseField field;
    field.Allocate(width, height, depth, 25.0f);
    for (std::uint32_t i = 0; i < field.count; ++i) field.data[i] = static_cast<float>(i) / 255.0f;
    return field;
}

TEST(ColorImage, FromField) {
    const NoiseField field = NumberedField(4, 2, 3);
    ColorImage image;
    image.FromField(field, 0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(image.log2Width, 2);
    EXPECT_EQ(image.log2Height, 1);
    EXPECT_EQ(image.depth, 3);
    EXPECT_EQ(image.tag, 25.0f);
    EXPECT_EQ(image.pixels[0], 0xFF000000u);  // sample 0: colourLow
    for (std::uint32_t i = 0; i < image.count; ++i)
        ASSERT_EQ(image.pixels[i], LerpPacked(0xFFFFFFFF, 0xFF000000, field.data[i])) << i;

    // 6 x 3 slices give 4 x 2 images, still filled from the samples in storage order.
    const NoiseField odd = NumberedField(6, 3, 2);
    // The same image is filled again with a new size. Sample 4 lies in the field's first row of 6
    // but becomes the first pixel of the image's second row, and 16 of the 36 samples are used.
    image.FromField(odd, 0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.count, 16u);
    EXPECT_EQ(image.pixels[4], LerpPacked(0xFFFFFFFF, 0xFF000000, odd.data[4]));
    EXPECT_EQ(image.pixels[15], LerpPacked(0xFFFFFFFF, 0xFF000000, odd.data[15]));
}

TEST(ShowNoiseImage, GreyFramesWithTransparentGaps) {
    ResetRandom();
    const ColorImage image = MakeShowNoiseImage();
    // This draw must equal number 32769 of a freshly reset sequence, which is why the generator is
    // reset both before the image is made and before the counting loop.
    const int next = RandomInt();
    ResetRandom();
    for (int i = 0; i < 32768; ++i) RandomInt();
    EXPECT_EQ(next, RandomInt()) << "the noise tables take 32768 draws";
    ResetRandom();

    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 128);
    EXPECT_EQ(image.depth, 200);
    EXPECT_EQ(image.tag, 25.0f);
    std::uint32_t zero = 0, high = 0;
    for (std::uint32_t i = 0; i < image.count; ++i) {
        const PackedColor p = image.pixels[i];
        // Alpha is 255 in the gaps too, so a gap is recognised by its grey of 0. Stopping at the
        // first bad pixel avoids a flood of messages from 128 * 128 * 200 pixels.
        ASSERT_EQ(p >> 24, 0xFFu) << i;
        ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF) << i;
        ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF) << i;
        zero += (p & 0xFF) == 0;
        high += (p & 0xFF) >= 192;
    }
    // Everything at or below half of the value noise became 0, the gaps of the texture.
    EXPECT_GT(zero, image.count / 5);
    EXPECT_LT(zero, image.count * 4 / 5);
    EXPECT_GT(high, 0u);
}

}  // namespace
