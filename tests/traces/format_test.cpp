// The trace format's pieces: numbers (and exact float text), lines, vertex packing for every
// FVF part, FillTexture patterns and PAM side files.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/d3d8/trace/pam.h"
#include "platform/d3d8/trace/tracetext.h"
#include "platform/d3d8/trace/tracevertex.h"
#include "tests/traces/snapshotfile.h"
#include "tools/replay/texturefill.h"
#include "platform/d3d8/trace/tracereader.h"

namespace {

using namespace d3d8::trace;

TEST(TraceNumbers, DwordsTakeIntegersAndFloatBits) {
    // Integers may run from -2^31 to 2^32 - 1, negative ones giving their two's complement bits;
    // one step beyond either end is refused. A float needs the f: prefix and gives its bit
    // pattern, so 1.5 becomes 0x3FC00000 and -0 only the sign bit. The whole text must be used up,
    // so 12abc fails instead of giving 12.
    const struct {
        const char* text;
        bool ok;
        DWORD value;
    } cases[] = {
        {"137", true, 137},
        {"0xFF3050A0", true, 0xFF3050A0},
        {"0XFF", true, 0xFF},
        {"-1", true, 0xFFFFFFFF},
        {"-2147483648", true, 0x80000000},
        {"4294967295", true, 0xFFFFFFFF},
        {"f:1.5", true, 0x3FC00000},
        {"f:-0", true, 0x80000000},
        {"4294967296", false, 0},
        {"-2147483649", false, 0},
        {"0x1G", false, 0},
        {"0x", false, 0},
        {"", false, 0},
        {"1.5", false, 0},
        {"f:", false, 0},
        {"f:0x1p3", false, 0},
        {"12abc", false, 0},
    };
    for (const auto& c : cases) {
        DWORD value = 0;
        EXPECT_EQ(ParseDword(c.text, &value), c.ok) << c.text;
        // The value counts only when the text is accepted; what a refused one leaves behind is not
        // part of the contract.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(TraceNumbers, FloatsAreStrtodTextWithinTheFloatRange) {
    // Too small and too large are treated differently: 1e-50 becomes zero, but 1e39, which fits a
    // double and not a float, is refused just like 1e400, which fits neither. Hexadecimal text is
    // refused although strtod itself would take it.
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1", true, 1.0f},       {"-0.5", true, -0.5f},     {"2.5e-3", true, 2.5e-3f},
        {"1e-50", true, 0.0f},   {"3.4028235e38", true, 3.4028235e38f},
        {"1e39", false, 0.0f},   {"1e400", false, 0.0f},    {"0x10", false, 0.0f},
        {"1.5x", false, 0.0f},   {"", false, 0.0f},         {"--1", false, 0.0f},
    };
    for (const auto& c : cases) {
        float value = 0.0f;
        EXPECT_EQ(ParseFloat(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Infinity is accepted when spelled out, though a number that overflows to it is not; the
    // round trip below needs this, since random bits can form an infinity.
    float infinite = 0.0f;
    EXPECT_TRUE(ParseFloat("-inf", &infinite));
    EXPECT_TRUE(std::isinf(infinite) && infinite < 0);
}

// Written floats read back bit for bit: recorded traces must reproduce every vertex exactly.
TEST(TraceNumbers, FloatTextReadsBackExactly) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(20240601);
    for (int i = 0; i < 200000; ++i) {
        // Drawing random bits rather than random numbers also reaches subnormals, infinities and
        // every size of exponent. NaNs are left out because their bits need not survive being
        // written as text.
        const float value = std::bit_cast<float>(static_cast<DWORD>(random()));
        if (std::isnan(value)) continue;
        float back = 0.0f;
        const std::string text = FormatFloat(value);
        ASSERT_TRUE(ParseFloat(text, &back)) << text;
        // Compared as bits, because 0 and -0 are equal as floats.
        ASSERT_EQ(std::bit_cast<DWORD>(back), std::bit_cast<DWORD>(value)) << text;
    }
}

TEST(TraceLines, CommentsAndBlanksAreDropped) {
    using d3d8::trace::Tokenise;
    EXPECT_EQ(Tokenise("SetRenderState 137 0  # LIGHTING"), (std::vector<std::string>{"SetRenderState", "137", "0"}));
    // Tabs and runs of spaces separate words alike, and the carriage return of a Windows line
    // ending is dropped.
    EXPECT_EQ(Tokenise("\tClear\t3 0xFF203040   1 0\r"),
              (std::vector<std::string>{"Clear", "3", "0xFF203040", "1", "0"}));
    EXPECT_TRUE(Tokenise("# only a comment").empty());
    EXPECT_TRUE(Tokenise("   ").empty());

    // Five lines: a comment, a blank, Present, one that is a single character over the limit, and
    // EndScene. Skipped lines still count, which is why Present is number 3.
    std::istringstream text("# heading\n\nPresent\n" + std::string(d3d8::trace::kMaxLineLength + 1, 'x') + "\nEndScene\n");
    d3d8::trace::TraceReader reader(text);
    d3d8::trace::TraceLine line;
    bool tooLong = false;
    ASSERT_TRUE(reader.Next(&line, &tooLong));
    EXPECT_EQ(line.number, 3);
    EXPECT_EQ(line.Command(), "Present");
    ASSERT_TRUE(reader.Next(&line, &tooLong));
    // An overlong line is reported with its number instead of ending the read, so the caller can
    // name it and the reader goes on with the next line.
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(line.number, 4);
    ASSERT_TRUE(reader.Next(&line, &tooLong));
    EXPECT_EQ(line.number, 5);
    EXPECT_FALSE(reader.Next(&line, &tooLong));
}

TraceVertex SampleVertex() {
    TraceVertex v;
    v.x = 1.5f, v.y = -2.0f, v.z = 0.25f, v.w = 0.75f, v.index = 0x04030201;
    v.nx = 0.0f, v.ny = 1.0f, v.nz = -1.0f;
    v.diffuse = 0x80FF4020;
    v.specular = 0x11223344;
    for (int set = 0; set < 4; ++set) v.uv[set][0] = 0.1f * (set + 1), v.uv[set][1] = -0.2f * (set + 1);
    return v;
}

// Copies the bytes instead of casting the pointer, so that neither alignment nor aliasing rules
// are broken.
std::vector<float> Floats(const std::vector<BYTE>& bytes) {
    std::vector<float> floats(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    return floats;
}

// Lets colours and packed indices stand in the same lists as real floats.
float Bits(DWORD value) { return std::bit_cast<float>(value); }

// Each FVF part packed as the format's table says, in FVF order, and the writer's way back.
TEST(TraceVertices, PackIntoEachFvfPart) {
    const TraceVertex v = SampleVertex();
    // Parts that the trace vertex has no field for are expected as zeros: D3DFVF_XYZB3 has three
    // weights, of which the first takes w and the other two are 0. A texture set without a size
    // flag has two coordinates.
    const struct {
        DWORD fvf;
        std::vector<float> expected;  // dwords as floats of their bits
    } cases[] = {
        // The program's 68-byte vertex is the superset itself.
        {0x1458, {1.5f, -2.0f, 0.25f, 0.75f, Bits(0x04030201), 0, 1, -1, Bits(0x80FF4020), 0.1f, -0.2f, 0.2f, -0.4f,
                  0.3f, -0.6f, 0.4f, -0.8f}},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE, {1.5f, -2.0f, 0.25f, Bits(0x80FF4020)}},
        {D3DFVF_XYZRHW | D3DFVF_SPECULAR, {1.5f, -2.0f, 0.25f, 0.75f, Bits(0x11223344)}},
        {D3DFVF_XYZB3, {1.5f, -2.0f, 0.25f, 0.75f, 0, 0}},
        {D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4, {1.5f, -2.0f, 0.25f, Bits(0x04030201)}},
        {D3DFVF_XYZ | D3DFVF_PSIZE, {1.5f, -2.0f, 0.25f, 0.75f}},
        {D3DFVF_XYZ | D3DFVF_NORMAL, {1.5f, -2.0f, 0.25f, 0, 1, -1}},
        // Set sizes: one float takes u, three append 0, four append 0 and 1; sets past 3 are zero.
        {D3DFVF_XYZ | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE4(2),
         {1.5f, -2.0f, 0.25f, 0.1f, 0.2f, -0.4f, 0, 0.3f, -0.6f, 0, 1}},
        {D3DFVF_XYZ | D3DFVF_TEX6, {1.5f, -2.0f, 0.25f, 0.1f, -0.2f, 0.2f, -0.4f, 0.3f, -0.6f, 0.4f, -0.8f, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        d3d8::FvfLayout layout;
        ASSERT_TRUE(d3d8::DecodeFvf(c.fvf, &layout)) << std::hex << c.fvf;
        // Exactly one stride long, so its length also checks the decoded layout against the
        // expected count below.
        std::vector<BYTE> bytes(layout.stride);
        PackTraceVertex(v, layout, bytes.data());
        const std::vector<float> floats = Floats(bytes);
        // Has to be an ASSERT: the loop indexes both lists up to this size.
        ASSERT_EQ(floats.size(), c.expected.size()) << std::hex << c.fvf;
        for (std::size_t i = 0; i < floats.size(); ++i) {
            // Bits are compared, since a packed colour read as a float may be a NaN, which equals
            // nothing.
            EXPECT_EQ(std::bit_cast<DWORD>(floats[i]), std::bit_cast<DWORD>(c.expected[i]))
                << std::hex << c.fvf << std::dec << " element " << i;
        }
        // Starts as the wrong answer, so that true can only come from the call. A vertex packed
        // from a line holds nothing that a line cannot express, so unpacking must lose nothing.
        bool exact = false;
        UnpackTraceVertex(bytes.data(), layout, &exact);
        EXPECT_TRUE(exact) << std::hex << c.fvf;
    }
}

// What a vertex line cannot carry is noticed, so a recorder can warn.
TEST(TraceVertices, UnpackingNoticesWhatALineCannotCarry) {
    // The element counts floats from the start of the vertex. Position takes 0 to 2; a first
    // weight takes 3, which puts the second weight or the point size at 4. Four sets of two
    // coordinates fill 3 to 10, so set 4 begins at 11; in a three-part set 0 the third coordinate
    // is 5.
    const struct {
        DWORD fvf;
        std::size_t element;  // float set to 9 beyond what a line carries
    } cases[] = {
        {D3DFVF_XYZB3, 4},                                           // a second weight
        {D3DFVF_XYZB1 | D3DFVF_PSIZE, 4},                            // a point size beside a weight
        {D3DFVF_XYZ | D3DFVF_TEX5, 3 + 8},                           // coordinate set 4
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 5},     // a third coordinate
    };
    for (const auto& c : cases) {
        d3d8::FvfLayout layout;
        ASSERT_TRUE(d3d8::DecodeFvf(c.fvf, &layout));
        // All else is zero, so only the one float set to 9 can make the vertex inexact.
        std::vector<float> floats(layout.stride / 4, 0.0f);
        floats[c.element] = 9.0f;
        bool exact = true;
        UnpackTraceVertex(reinterpret_cast<const BYTE*>(floats.data()), layout, &exact);
        EXPECT_FALSE(exact) << std::hex << c.fvf;
    }
}

TEST(TracePatterns, FollowTheFormatsFormulas) {
    using replay::Pattern;
    using replay::PatternKind;
    // Checker adds the cell numbers: with cells of 2, texel (2, 1) is in cell (1, 0), an odd sum,
    // and takes the second colour, while (2, 3) is in (1, 1) and takes the first. Gradients divide
    // by the size less one, so the last texel reaches the second colour exactly, and a width of 1
    // gives the first colour. Blob holds distances beyond 1 at the second colour, as in the
    // corner, where the distance is about 1.13.
    const struct {
        Pattern pattern;
        UINT x, y, width, height;
        D3DCOLOR expected;
    } cases[] = {
        {{PatternKind::Solid, 0x12345678}, 3, 3, 8, 8, 0x12345678},
        {{PatternKind::Checker, 0xFF000000, 0xFFFFFFFF, 2}, 1, 1, 8, 8, 0xFF000000},
        {{PatternKind::Checker, 0xFF000000, 0xFFFFFFFF, 2}, 2, 1, 8, 8, 0xFFFFFFFF},
        {{PatternKind::Checker, 0xFF000000, 0xFFFFFFFF, 2}, 2, 3, 8, 8, 0xFF000000},
        // floor(0 + 255 * 1/3 + 0.5) = 85 per channel, alpha included.
        {{PatternKind::HGradient, 0x00000000, 0xFFFFFFFF}, 1, 0, 4, 4, 0x55555555},
        {{PatternKind::HGradient, 0x00000000, 0xFFFFFFFF}, 0, 0, 1, 1, 0x00000000},
        {{PatternKind::VGradient, 0xFF0000FF, 0xFFFF0000}, 0, 3, 4, 4, 0xFFFF0000},
        // Blob: the centre texel of an odd size is c0, the corners c1.
        {{PatternKind::Blob, 0xFFFFFFFF, 0xFF000000}, 2, 2, 5, 5, 0xFFFFFFFF},
        {{PatternKind::Blob, 0xFFFFFFFF, 0xFF000000}, 0, 0, 5, 5, 0xFF000000},
        // d = sqrt(0.4^2) = 0.4 for texel (3, 2) of 5 x 5: 255 - 102 = 153.
        {{PatternKind::Blob, 0xFFFFFFFF, 0xFF000000}, 3, 2, 5, 5, 0xFF999999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replay::PatternTexel(c.pattern, c.x, c.y, c.width, c.height), c.expected)
            << static_cast<int>(c.pattern.kind) << " at " << c.x << "," << c.y;
    }
}

TEST(TracePam, RoundTripsAndRefusesOtherKinds) {
    const std::filesystem::path folder = tracetest::FreshFolder("pam");
    // Width and height differ, so swapping them would show. The second pixel has zero alpha but
    // full colour, which must come back unchanged: colour is not multiplied by alpha.
    const picture::ArgbImage image{3, 2, {0xFF102030, 0x00FFFFFF, 0x80000000, 0x01020304, 0xFEDCBA98, 0x7F7F7F7F}};
    ASSERT_TRUE(WritePam(folder / "a.pam", image));
    picture::ArgbImage back;
    std::string error;
    ASSERT_TRUE(ReadPam(folder / "a.pam", &back, &error)) << error;
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.pixels, image.pixels);

    // In turn: three channels instead of four; 4 bytes of pixels where 2 x 2 x 4 = 16 are needed;
    // a header asking for 40,000,000,000 bytes, more than 32 bits can count, with no pixels after
    // it; and a different format altogether.
    const struct {
        const char* name;
        std::string text;
    } bad[] = {
        {"rgb.pam", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\nabc"},
        {"short.pam", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\nabcd"},
        {"huge.pam", "P7\nWIDTH 100000\nHEIGHT 100000\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"},
        {"ppm.pam", "P6\n1 1\n255\nabc"},
    };
    for (const auto& b : bad) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before ReadPam opens it.
        std::ofstream(folder / b.name, std::ios::binary) << b.text;
        EXPECT_FALSE(ReadPam(folder / b.name, &back, &error)) << b.name;
    }
}

}  // namespace
