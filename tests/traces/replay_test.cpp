// The project's traces in data/ replayed on the GL device, their snapshots checked against the
// Direct3D 8 formulas; and ostrel-replay's reports of bad lines, exit status and carrying on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

#include "tests/d3d8gl/gltestdevice.h"
#include "tests/traces/snapshotfile.h"
#include "tools/replay/texturefill.h"
#include "tools/replay/tracereplay.h"

namespace {

using gltest::ColourNear;

const std::filesystem::path kData = TRACE_DATA;

DWORD Rgb(float r, float g, float b) { return gltest::ToArgb({r, g, b, 1.0f}); }

// Gouraud colour at pixel centre (x, y) of the format's example triangle: red (64, 192),
// green (128, 64), blue (192, 192) on the 256 x 256 target.
DWORD ExampleTriangleAt(float x, float y) {
    const float ax = 64, ay = 192, bx = 128, by = 64, cx = 192, cy = 192;
    const float area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    const float wb = ((x - ax) * (cy - ay) - (cx - ax) * (y - ay)) / area;
    const float wc = ((bx - ax) * (y - ay) - (x - ax) * (by - ay)) / area;
    return Rgb(1.0f - wb - wc, wb, wc);
}

// Column i of the alpha-test texture has alpha floor(255 i / 15 + 0.5).
int ColumnAlpha(UINT i) { return static_cast<int>(replay::LerpColour(0x00FFFFFF, 0xFFFFFFFF, i / 15.0) >> 24); }

struct PixelCase {
    const char* snapshot;
    UINT x, y;
    DWORD expected;
    int tolerance;
    std::string what;
};

std::vector<PixelCase> Cases() {
    std::vector<PixelCase> cases = {
        // The format's example: background 0x203040, a Gouraud triangle.
        {"example-final", 2, 2, 0xFF203040, 0, "background"},
        {"example-final", 128, 40, 0xFF203040, 0, "above the triangle"},
        {"example-final", 128, 149, ExampleTriangleAt(128, 149), 2, "centre of the triangle"},
        {"example-final", 70, 188, ExampleTriangleAt(70, 188), 2, "near red"},
        {"example-final", 128, 70, ExampleTriangleAt(128, 70), 2, "near green"},
        {"example-final", 186, 188, ExampleTriangleAt(186, 188), 2, "near blue"},
        // Lit XYZ|DIFFUSE: Ce + Ca (Ga + La), no diffuse term without a normal.
        {"lighting-quads", 45, 128, Rgb(0.1f + 0.5f * (64 / 255.0f + 0.2f), 0.2f + 0.25f * (64 / 255.0f + 0.4f),
                                        64 / 255.0f + 0.2f), 1, "lit, no normal"},
        {"lighting-quads", 128, 128, 0xFF20C040, 0, "unlit, vertex diffuse"},
        {"lighting-quads", 211, 128, 0xFFFFFFFF, 0, "unlit, no diffuse: white"},
        // Around the pre-transformed quads: nothing spills over.
        {"xyzrhw-texels", 7, 8, 0xFF000000, 0, "left of the quad"},
        {"xyzrhw-texels", 24, 8, 0xFF000000, 0, "right of the quad"},
        {"xyzrhw-texels", 8, 7, 0xFF000000, 0, "above the quad"},
        {"xyzrhw-texels", 8, 24, 0xFF000000, 0, "below the quad"},
    };
    // Texel (i, j) on pixel (8 + i, 8 + j) and (40 + i, 8 + j), unlit.
    for (UINT i : {0u, 1u, 7u, 8u, 14u, 15u}) {
        const DWORD across = replay::LerpColour(0xFF000000, 0xFFFF8000, i / 15.0);
        const DWORD down = replay::LerpColour(0xFF0000FF, 0xFF00FFFF, i / 15.0);
        cases.push_back({"xyzrhw-texels", 8 + i, 8 + 15 - i, across, 0, "column " + std::to_string(i)});
        cases.push_back({"xyzrhw-texels", 40 + 15 - i, 8 + i, down, 0, "row " + std::to_string(i)});
    }
    // Alpha test: white where the column passes, the clear colour where it does not.
    for (UINT i = 0; i < 16; ++i) {
        const int alpha = ColumnAlpha(i);
        auto pick = [](bool pass) { return pass ? 0xFFFFFFFFu : 0xFF000080u; };
        cases.push_back({"alphatest-alpha", 8 + i, 12, pick(alpha >= 128), 0, "GREATEREQUAL column " + std::to_string(i)});
        cases.push_back({"alphatest-alpha", 40 + i, 12, pick(alpha < 128), 0, "LESS column " + std::to_string(i)});
        cases.push_back({"alphatest-alpha", 8 + i, 44, pick(alpha == 85), 0, "EQUAL column " + std::to_string(i)});
    }
    return cases;
}

class TraceReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = tracetest::FreshFolder("replay-snapshots");
        for (const char* trace : {"example", "lighting", "xyzrhw", "alphatest"}) {
            std::ostringstream errors;
            EXPECT_EQ(replay::ReplayTraceFile(kData / (std::string(trace) + ".trace"), out_, {}, errors), 0)
                << errors.str();
        }
    }
    static std::filesystem::path out_;
};

std::filesystem::path TraceReplay::out_;

TEST_F(TraceReplay, SnapshotsFollowTheFormulas) {
    std::map<std::string, d3d8::ArgbImage> images;
    for (const PixelCase& c : Cases()) {
        d3d8::ArgbImage& image = images[c.snapshot];
        if (image.pixels.empty()) image = tracetest::ReadSnapshot(out_ / (std::string(c.snapshot) + ".png"));
        ASSERT_EQ(image.width, 256u) << c.snapshot;
        EXPECT_TRUE(gltest::PixelNear(image, c.x, c.y, c.expected, c.tolerance)) << c.snapshot << ": " << c.what;
    }
}

// ostrel-replay itself: every kind of bad line is reported with its line number, the replay goes
// on (its snapshot and the next trace's are written), and the exit status is 1.
TEST(ReplayTool, ReportsBadLinesAndGoesOn) {
    const std::filesystem::path out = tracetest::FreshFolder("replay-errors");
    const std::string command = std::string(OSTREL_REPLAY) + " " + (kData / "errors.trace").string() + " " +
                                (kData / "example.trace").string() + " --out " + out.string() + " 2> " +
                                (out / "stderr.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const std::string report = tracetest::ReadText(out / "stderr.txt");
    const struct {
        const char* where;
        const char* message;
    } expected[] = {
        {"errors.trace:3: ", "unknown command 'Frobnicate'"},
        {"errors.trace:4: ", "wrong argument count for SetRenderState: 1 given, 2 expected"},
        {"errors.trace:5: ", "malformed number '0x1G'"},
        {"errors.trace:6: ", "SetRenderState 300 1: failed with D3DERR_INVALIDCALL (0x8876086C)"},
    };
    for (const auto& e : expected) {
        EXPECT_NE(report.find(std::string(e.where) + e.message), std::string::npos) << e.where << "\n" << report;
    }
    EXPECT_EQ(report.find("example.trace:"), std::string::npos) << report;

    const d3d8::ArgbImage after = tracetest::ReadSnapshot(out / "errors-after.png");
    ASSERT_EQ(after.width, 256u);
    EXPECT_TRUE(gltest::PixelNear(after, 2, 2, 0xFF102030, 0));
    EXPECT_TRUE(gltest::PixelNear(after, 128, 128, 0xFFFFFFFF, 0)) << "the draw after the errors";
    EXPECT_EQ(tracetest::ReadSnapshot(out / "example-final.png").width, 256u);
}

TEST(ReplayTool, RefusesAWrongCommandLine) {
    const int status = std::system((std::string(OSTREL_REPLAY) + " --out 2> /dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
