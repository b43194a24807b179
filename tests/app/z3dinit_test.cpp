// The configuration file the build puts beside the program.
#include <gtest/gtest.h>

#include "headers/3deng_dx8/engineconfig.h"

TEST(DefaultConfiguration, IsAWindowedHardwareDeviceThatMayRelaxEverything) {
    const EngineConfig c = ReadConfiguration(OSTREL_DEFAULT_CONFIG);
    EXPECT_FALSE(c.fullscreen);
    EXPECT_EQ(c.width, 800);
    EXPECT_EQ(c.height, 600);
    EXPECT_EQ(c.bitsPerPixel, 32);
    EXPECT_EQ(c.refreshRate, 60);
    EXPECT_EQ(c.zBufferDepth, 24);
    EXPECT_EQ(c.deviceType, 1);
    EXPECT_TRUE(c.hardwareVertexProcessing);
    EXPECT_FALSE(c.antialiasing);
    EXPECT_EQ(c.backBufferCount, 1);
    EXPECT_FALSE(c.vsync);
    EXPECT_EQ(c.dontCare, 0xFF);  // also proves the line ends with a line feed
    EXPECT_FALSE(c.bilinearFiltering);  // offered in a comment only: the pictures are point-sampled
}
