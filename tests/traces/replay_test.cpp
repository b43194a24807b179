// The project's traces in data/ replayed on the GL device, their snapshots checked against the
// Direct3D 8 formulas; and ostrel-replay's reports of bad lines, exit status and carrying on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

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

struct PixelCase {
    const char* snapshot;
    UINT x, y;
    DWORD expected;
    int tolerance;
    std::string what;
};

// Fog rows (fog.trace): red quads fogged towards green by the factor f of each row's formula
// at the depths of its three columns, colour = f red + (1 - f) green.
void AddFogCases(std::vector<PixelCase>* cases) {
    const auto linear = [](float d, float start, float end) { return std::clamp((end - d) / (end - start), 0.0f, 1.0f); };
    const auto exp1 = [](float d) { return std::exp(-d * 2.0f); };  // density 2
    const auto exp2 = [](float d) { return std::exp(-(d * 2.0f) * (d * 2.0f)); };
    const float factors[][3] = {
        {linear(0.25f, 0, 1), linear(0.5f, 0, 1), linear(0.75f, 0, 1)},              // vertex LINEAR
        {exp1(0.25f), exp1(0.5f), exp1(0.75f)},                                      // vertex EXP
        {exp2(0.25f), exp2(0.5f), exp2(0.75f)},                                      // vertex EXP2
        {linear(0.25f, 0.2f, 0.8f), linear(0.5f, 0.2f, 0.8f), linear(0.75f, 0.2f, 0.8f)},  // table LINEAR, depth
        {exp1(0.25f), exp1(0.5f), exp1(0.75f)},                                      // table EXP
        {exp2(0.25f), exp2(0.5f), exp2(0.75f)},                                      // table EXP2
        {linear(2, 1, 5), linear(3, 1, 5), linear(4, 1, 5)},                         // table LINEAR, w
        {0xC0 / 255.0f, 0x80 / 255.0f, 0x40 / 255.0f},                               // specular alpha
        {1, 1, 1},                                                                   // fog off
    };
    const UINT columnX[3] = {38, 128, 217};
    for (UINT row = 0; row < std::size(factors); ++row) {
        for (UINT column = 0; column < 3; ++column) {
            const float f = factors[row][column];
            cases->push_back({"fog-rows", columnX[column], static_cast<UINT>((0.16f + 0.2f * row) * 128.0f),
                              Rgb(f, 1.0f - f, 0.0f), 2,
                              "row " + std::to_string(row) + " column " + std::to_string(column)});
        }
    }
}

// Column i of the alpha-test texture has alpha floor(255 i / 15 + 0.5).
int ColumnAlpha(UINT i) { return static_cast<int>(replay::LerpColour(0x00FFFFFF, 0xFFFFFFFF, i / 15.0) >> 24); }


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
    AddFogCases(&cases);
    // Vertex blending: each quad where its blend of translated world matrices puts it.
    const struct {
        UINT x, y;
        DWORD colour;
        const char* what;
    } blended[] = {
        {64, 128, 0xFFFF0000, "blending off: WORLD"},
        {160, 128, 0xFF00FF00, "1WEIGHTS: 0.25 WORLD + 0.75 WORLD1"},
        {128, 96, 0xFF0000FF, "indexed: 0.75 WORLD2 + 0.25 WORLD3"},
        {128, 192, 0xFFFFFFFF, "0WEIGHTS indexed: WORLD3"},
        {96, 96, 0xFFFFFF00, "XYZB3 2WEIGHTS: 0.5 WORLD + 0 WORLD1 + 0.5 WORLD2"},
        {128, 128, 0xFF000000, "nothing at the origin"},
        {192, 128, 0xFF000000, "nothing at WORLD1 alone"},
    };
    for (const auto& b : blended) cases.push_back({"blend-quads", b.x, b.y, b.colour, 0, b.what});
    // Viewports: the rectangle and depth range of SetViewport; the reset by SetRenderTarget.
    const PixelCase viewports[] = {
        {"viewport-viewport", 64, 32, 0xFFFF0000, 0, "viewport's top left"},
        {"viewport-viewport", 127, 127, 0xFFFF0000, 0, "viewport's bottom right"},
        {"viewport-viewport", 63, 32, 0xFF00FF00, 0, "left of the viewport"},
        {"viewport-viewport", 100, 128, 0xFF00FF00, 0, "below the viewport"},
        {"viewport-viewport", 128, 32, 0xFF000000, 0, "right of the viewport"},
        {"viewport-viewport", 100, 31, 0xFF00FF00, 0, "above the viewport"},
        {"viewport-target", 0, 0, 0xFF0000FF, 0, "render target's corner"},
        {"viewport-target", 31, 31, 0xFF0000FF, 0, "render target's other corner"},
        {"viewport-reset", 0, 0, 0xFFFFFFFF, 0, "back buffer's corner"},
        {"viewport-reset", 255, 255, 0xFFFFFFFF, 0, "back buffer's other corner"},
    };
    cases.insert(cases.end(), std::begin(viewports), std::end(viewports));
    // Coordinate set sizes and TEX8.
    const PixelCase coordinates[] = {
        {"texcoords-quads", 15, 15, 0xFFFF0000, 0, "TEXCOORDSIZE1: v reads 0"},
        {"texcoords-quads", 47, 15, 0xFF0000FF, 0, "TEXCOORDSIZE3: (u, v) sampled"},
        {"texcoords-quads", 79, 15, 0xFF00FF00, 0, "TEX8: set 7 is (0, 0)"},
    };
    cases.insert(cases.end(), std::begin(coordinates), std::end(coordinates));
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
        for (const char* trace : {"example", "lighting", "xyzrhw", "alphatest", "fog", "blend", "viewport", "texcoords"}) {
            std::ostringstream errors;
            EXPECT_EQ(replay::ReplayTraceFile(kData / (std::string(trace) + ".trace"), out_, {}, errors), 0)
                << errors.str();
        }
    }
    static std::filesystem::path out_;
};

std::filesystem::path TraceReplay::out_;

TEST_F(TraceReplay, SnapshotsFollowTheFormulas) {
    std::map<std::string, picture::ArgbImage> images;
    for (const PixelCase& c : Cases()) {
        picture::ArgbImage& image = images[c.snapshot];
        if (image.pixels.empty()) image = tracetest::ReadSnapshot(out_ / (std::string(c.snapshot) + ".png"));
        ASSERT_GT(image.width, c.x) << c.snapshot;
        ASSERT_GT(image.height, c.y) << c.snapshot;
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
        {"errors.trace:6: ", "SetRenderState 300 1: failed with D3DERR_INVALIDCALL (0x8876086C): a state, transform, stage state or back buffer type Direct3D 8 does not have"},
        {"errors.trace:13: ", "unknown command 'GetTransform'"},  // a device call no trace line makes
    };
    for (const auto& e : expected) {
        EXPECT_NE(report.find(std::string(e.where) + e.message), std::string::npos) << e.where << "\n" << report;
    }
    EXPECT_EQ(report.find("example.trace:"), std::string::npos) << report;

    const picture::ArgbImage after = tracetest::ReadSnapshot(out / "errors-after.png");
    ASSERT_EQ(after.width, 256u);
    EXPECT_TRUE(gltest::PixelNear(after, 2, 2, 0xFF102030, 0));
    EXPECT_TRUE(gltest::PixelNear(after, 128, 128, 0xFFFFFFFF, 0)) << "the draw after the errors";
    EXPECT_EQ(tracetest::ReadSnapshot(out / "example-final.png").width, 256u);
}

// What a run of ostrel-replay ended with, the most memory it held and what it said.
struct ReplayRun {
    int exitCode = -1;  // -1: killed by a signal or stopped for taking too long
    long peakKiB = 0;
    std::string report;
};

ReplayRun RunReplay(const std::filesystem::path& trace, const std::filesystem::path& out) {
    const std::filesystem::path report = out / "stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        // A replay that grows without bound meets this limit instead of the machine's memory
        // (not under AddressSanitizer, whose shadow memory counts as data).
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit data{std::uint64_t{2} << 30, std::uint64_t{2} << 30};
        setrlimit(RLIMIT_DATA, &data);
#endif
        const int fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        execl(OSTREL_REPLAY, "ostrel-replay", trace.c_str(), "--out", out.c_str(), nullptr);
        _exit(127);
    }
    ReplayRun run;
    int status = 0;
    rusage usage{};
    // A replay that hangs is a failure, not a test run that never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.peakKiB = usage.ru_maxrss;
    run.report = tracetest::ReadText(report);
    return run;
}

// Traces that would make the replay allocate without bound, hang or claim success for nothing:
// each is refused with the line that asked for it and exit status 1, holding little memory.
TEST(ReplayTool, RefusesWhatATraceCannotHave) {
    const std::filesystem::path folder = tracetest::FreshFolder("replay-bounds");
    std::string textures;
    for (int id = 0; id < 100; ++id) textures += "CreateTexture " + std::to_string(id) + " 8192 8192 0 0 21 1\n";
    textures += "Snapshot s\n";
    std::ofstream(folder / "huge.pam", std::ios::binary)
        << "P7\nWIDTH 16384\nHEIGHT 16384\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    ASSERT_EQ(mkfifo((folder / "fifo.pam").c_str(), 0644), 0);
    {
        std::ofstream longLine(folder / "long.trace", std::ios::binary);
        longLine << "Clear 1 0xFF000000 1 0\nSnapshot s\n";
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 256; ++i) longLine << block;  // 256 MiB, no line break
    }
    const long kMiB = 1024;
    const struct {
        const char* trace;
        std::string text;  // empty: already written
        std::string expected;
        long extraKiB;  // the most the run may hold beyond a replay of nothing (the first case)
    } cases[] = {
        {"nosnapshot", "Clear 1 0xFF000000 1 0\nPresent\n", "nosnapshot.trace: wrote nothing", 0},
        // 100 textures of 8192 x 8192 with their mip chains, 341 MiB each: the first fits.
        {"textures", textures, "textures.trace:2: CreateTexture 1 8192 8192 0 0 21 1: refused", 512 * kMiB},
        {"pam", "CreateTexture 0 8 8 1 0 21 1\nLoadTexture 0 0 huge.pam\nSnapshot s\n",
         "pam.trace:2: LoadTexture 0 0 huge.pam: PAM pixel data is short", 64 * kMiB},
        {"fifo", "CreateTexture 0 8 8 1 0 21 1\nLoadTexture 0 0 fifo.pam\nSnapshot s\n",
         "fifo.trace:2: LoadTexture 0 0 fifo.pam: not a regular file", 64 * kMiB},
        {"long", "", "long.trace:3: line longer than 4095 characters", 64 * kMiB},
    };
    long baselineKiB = 0;
    for (const auto& c : cases) {
        const std::filesystem::path trace = folder / (std::string(c.trace) + ".trace");
        if (!c.text.empty()) std::ofstream(trace) << c.text;
        const std::filesystem::path out = tracetest::FreshFolder(std::string("out-") + c.trace);
        const ReplayRun run = RunReplay(trace, out);
        EXPECT_EQ(run.exitCode, 1) << c.trace << "\n" << run.report;
        EXPECT_NE(run.report.find(c.expected), std::string::npos) << c.trace << "\n" << run.report;
        if (baselineKiB == 0) baselineKiB = run.peakKiB;
        EXPECT_LE(run.peakKiB, baselineKiB + c.extraKiB) << c.trace;
    }
}

TEST(ReplayTool, RefusesAWrongCommandLine) {
    const int status = std::system((std::string(OSTREL_REPLAY) + " --out 2> /dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
