// Golden frames: the show's own frames at the times goldenframes.txt lists, run on the virtual
// clock at the size and rate it gives, from the build folder (its configuration and data), against the pictures
// in frames/. scripts/update-golden-frames.sh makes those pictures anew, on purpose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/schedule.h"
#include "app/virtualrun.h"
#include "golden/framecompare.h"
#include "golden/goldenframes.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/scene.h"
#include "platform/picture/pngwrite.h"
#include "show/contentnames.h"
#include "show/heartscene.h"
#include "show/starfield.h"
#include "traces/snapshotfile.h"

namespace {

namespace fs = std::filesystem;

std::vector<double> GoldenTimes() {
    std::vector<double> times;
    for (const GoldenFrame& frame : GoldenFrames) times.push_back(frame.seconds);
    return times;
}

// Captures `times` (in order) in a child process, since the show runs once per process; `change`
// is applied to the running show right before the first of them.
fs::path Capture(const std::string& name, const std::vector<double>& times, const std::function<void()>& change = {}) {
    const fs::path folder = tracetest::FreshFolder(name);
    const auto child = [&] {
        if (chdir(OSTREL_BUILD_DIR) != 0) std::exit(3);
        VirtualRun runner(GoldenFramesPerSecond, GoldenFrameWidth, GoldenFrameHeight);
        if (!runner.Start()) std::exit(4);
        std::int64_t n = 0;
        picture::ArgbImage image;
        for (double t : times) {
            const std::int64_t wanted = runner.FrameAt(t);
            for (; n < wanted; ++n) runner.RenderFrame(n, false);
            if (change && t == times.front()) change();
            if (!runner.RenderFrame(n++) || !runner.ReadFrame(image) || !picture::WritePngRgb(folder / PictureName(t), image))
                std::exit(5);
        }
        runner.Finish();
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    return folder;
}

golden::FrameDifference AgainstReference(const fs::path& folder, double t,
                                         const golden::Tolerance& tolerance = golden::SoftwareRasteriser) {
    return golden::Compare(tracetest::ReadSnapshot(folder / PictureName(t)),
                           tracetest::ReadSnapshot(fs::path(GOLDEN_FRAMES) / PictureName(t)), tolerance);
}

// The list names each picture as the capture tool does, which makes them anew under these names.
TEST(GoldenFrames, ListedPicturesAreNamedAsCapturesNameThem) {
    for (const GoldenFrame& frame : GoldenFrames) EXPECT_EQ(PictureName(frame.seconds), frame.picture);
}

TEST(GoldenFrames, ShowMatchesItsReferences) {
    const fs::path folder = Capture("golden_show", GoldenTimes());
    for (double t : GoldenTimes()) {
        const golden::FrameDifference d = AgainstReference(folder, t);
        EXPECT_TRUE(golden::Matches(d)) << t << " s: " << golden::Describe(d);
    }
}

TEST(GoldenFrames, SameTimeTwiceGivesTheSamePixels) {
    const fs::path first = Capture("golden_first", {10.0});
    const fs::path second = Capture("golden_second", {10.0});
    const picture::ArgbImage a = tracetest::ReadSnapshot(first / PictureName(10.0));
    ASSERT_FALSE(a.pixels.empty());
    EXPECT_EQ(a.pixels, tracetest::ReadSnapshot(second / PictureName(10.0)).pixels);
}

// Each of these changes must be caught by the comparison.
struct Fault {
    const char* name;
    double time;
    std::function<void()> change;
};

TEST(GoldenFrames, RealChangesAreCaught) {
    const Fault faults[] = {
        {"missing_object", 10.0, [] { ShowHeartScene()->GetScene()->FindMesh(content::HeartObject)->material.SetOpacity(0.0f); }},
        {"wrong_colour", 10.0,
         [] {
             for (Mesh* mesh : ShowHeartScene()->GetScene()->GetMeshes()) mesh->material.d3dMaterial.Diffuse.g *= 0.7f;
         }},
        {"wrong_blend", 60.0,
         [] {
             for (int i = 0; i < 3; ++i) ShowStarfield()->GetFlyPlane(i).mesh->destBlend = D3DBLEND_ONE;
         }},
        {"moved_camera", 60.0,
         [] { ShowStarfield()->GetCamera().SetLookAt({0.08f, 0, -1}, {0.08f, 0, 1}, {0, 1, 0}); }},
    };
    // Caught also with the wider tolerance the browser's frames are held to.
    const std::pair<const char*, golden::Tolerance> tolerances[] = {
        {"software rasteriser", golden::SoftwareRasteriser}, {"browser", golden::BrowserAgainstNative}};
    for (const Fault& fault : faults) {
        const fs::path folder = Capture(std::string("golden_") + fault.name, {fault.time}, fault.change);
        for (const auto& [toleranceName, tolerance] : tolerances) {
            const golden::FrameDifference d = AgainstReference(folder, fault.time, tolerance);
            EXPECT_FALSE(golden::Matches(d, tolerance)) << fault.name << " (" << toleranceName << "): " << golden::Describe(d);
        }
    }
}

}  // namespace
