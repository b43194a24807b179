/*
 * Writes small configuration texts to a temporary file, parses them and checks the resulting
 * EngineConfig. One table pairs each text with a condition on the result, so a parsing rule is one
 * row. ExtractValue, which cuts the value out of a line, is also tested directly, and a file that
 * cannot be opened must end in an exception that carries the reason.
 */
#include "headers/3deng_dx8/engineconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

namespace {

EngineConfig ReadText(const std::string& text) {
    const std::string path = ::testing::TempDir() + "/z3dinit_test.conf";
    // Binary mode keeps the line ends exactly as given. The stream is a temporary, so it is closed
    // and its text written out by the end of this statement, before the file is read.
    std::ofstream(path, std::ios::binary) << text;
    EngineConfig c = ReadConfiguration(path);
    std::remove(path.c_str());
    return c;
}

// Words match by exact case, and a trailing space turns true into false. Only a lower-case x
// splits a resolution, so 800X600 reads 800 and uses it for both sizes. Numbers too large for an
// int stop at 2147483647. The dontcareabout names are bits: bpp 0x01, refresh 0x02 and aamode 0x40
// add up to 0x43. A space after a name makes it unknown, and a later list replaces an earlier one.
TEST(ReadConfiguration, EachRule) {
    struct Case {
        const char* text;
        std::function<bool(const EngineConfig&)> holds;
    } cases[] = {
        // Keys and values
        {"resolution = 800x600\n", [](auto& c) { return c.width == 800 && c.height == 600; }},
        {"resolution = 1024\n", [](auto& c) { return c.width == 1024 && c.height == 1024; }},
        {"resolution = 800X600\n", [](auto& c) { return c.width == 800 && c.height == 800; }},
        {"bpp = 32 bits\n", [](auto& c) { return c.bitsPerPixel == 32; }},
        {"bpp = -16\nrefresh = 85\nzbufferdepth = 24\n",
         [](auto& c) { return c.bitsPerPixel == -16 && c.refreshRate == 85 && c.zBufferDepth == 24; }},
        {"bpp = 99999999999999\n", [](auto& c) { return c.bitsPerPixel == 2147483647; }},
        {"fullscreen = true\n", [](auto& c) { return c.fullscreen; }},
        {"fullscreen = TRUE\n", [](auto& c) { return !c.fullscreen; }},
        {"fullscreen = yes\n", [](auto& c) { return !c.fullscreen; }},
        {"fullscreen = true \n", [](auto& c) { return !c.fullscreen; }},
        {"fullscreen=true\n", [](auto& c) { return !c.fullscreen; }},
        {"Fullscreen = true\n", [](auto& c) { return !c.fullscreen; }},
        {"device = ref\n", [](auto& c) { return c.deviceType == 2; }},
        {"device = REF\n", [](auto& c) { return c.deviceType == 1; }},
        {"tnl = no\n", [](auto& c) { return c.hardwareVertexProcessing; }},
        {"tnl = false\n", [](auto& c) { return !c.hardwareVertexProcessing; }},
        {"antialiasing = speed\nantialiasing = none\n",
         [](auto& c) { return !c.antialiasing && !c.antialiasingBestQuality; }},
        {"antialiasing = high\n", [](auto& c) { return c.antialiasing && c.antialiasingBestQuality; }},
        {"antialiasing = low\n", [](auto& c) { return c.antialiasing && !c.antialiasingBestQuality; }},
        {"flipchain = triplebuffering\n", [](auto& c) { return c.backBufferCount == 2; }},
        {"flipchain = double\n", [](auto& c) { return c.backBufferCount == 1; }},
        {"vsync = true\n", [](auto& c) { return c.vsync; }},
        {"vsync = \n", [](auto& c) { return !c.vsync; }},
        {"vsync =\n", [](auto& c) { return !c.vsync; }},
        {"texturefilter = bilinear\n", [](auto& c) { return c.bilinearFiltering; }},
        {"texturefilter = point\n", [](auto& c) { return !c.bilinearFiltering; }},
        {"texturefilter = Bilinear\n", [](auto& c) { return !c.bilinearFiltering; }},
        // The "dontcareabout" list
        {"dontcareabout = bpp, refresh,aamode\n", [](auto& c) { return c.dontCare == 0x43; }},
        {"dontcareabout = bpp , refresh\n", [](auto& c) { return c.dontCare == 0x02; }},
        {"dontcareabout = bpp,\n", [](auto& c) { return c.dontCare == 0x01; }},
        {"dontcareabout = \n", [](auto& c) { return c.dontCare == 0; }},
        {"dontcareabout = alpha,zbufferdepth,tnl,flipchain,vsync\n", [](auto& c) { return c.dontCare == 0xBC; }},
        {"dontcareabout = bpp\ndontcareabout = vsync\n", [](auto& c) { return c.dontCare == 0x80; }},
        // Lines that change nothing
        {" bpp = 16\n; bpp = 16\n\nbpp\n", [](auto& c) { return c.bitsPerPixel == 0; }},
        {"bpp = 16", [](auto& c) { return c.bitsPerPixel == 0; }},  // no final line end
        {"", [](auto& c) { return c.width == 0 && c.deviceType == 0 && c.dontCare == 0; }},
        {"bpp = 16\r\nrefresh = 60\r\n", [](auto& c) { return c.bitsPerPixel == 16 && c.refreshRate == 60; }},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.holds(ReadText(c.text))) << "file: " << c.text;
}

// The value starts two characters after the = sign, whatever lies between, and further spaces are
// skipped, so "key =value" loses its v. With no = sign it starts at the second character. Trailing
// blanks stay.
TEST(ReadConfiguration, ValueExtraction) {
    EXPECT_EQ(ExtractValue("key = value"), "value");
    EXPECT_EQ(ExtractValue("key =   value"), "value");
    EXPECT_EQ(ExtractValue("key =value"), "alue");
    EXPECT_EQ(ExtractValue("key = value \t"), "value \t");
    EXPECT_EQ(ExtractValue("key ="), "");
    EXPECT_EQ(ExtractValue("k"), "");
    EXPECT_EQ(ExtractValue("key value"), "ey value");
}

TEST(ReadConfiguration, MissingFileThrowsWithFullMessage) {
    // A try block rather than EXPECT_THROW, because both the bare reason and the full message are
    // read from the caught exception. FAIL covers a call that returns.
    try {
        ReadConfiguration("/nonexistent/z3dinit.conf");
        FAIL() << "no exception";
    } catch (const EngineInitException& e) {
        EXPECT_EQ(e.reason, "Could not open configuration file");
        EXPECT_EQ(e.FullMessage(),
                  "An error occured while initializing the 3D Engine\nReason: Could not open configuration file");
    }
}

}  // namespace
