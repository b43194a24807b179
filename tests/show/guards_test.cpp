// The show's entry points called with what the show itself never passes, as tools and tests may:
// each case has a defined result. Run it in the asan build too, whose checks include
// float-cast-overflow and signed overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/engineassert.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/texgen_wrap.h"
#include "show/heartscene.h"
#include "show/particles.h"
#include "show/showclock.h"
#include "show/showfiles.h"
#include "show/starfield.h"

namespace {

std::vector<std::string> reports;
void RecordReport(const char* expression, const char*, int) { reports.push_back(expression); }

TEST(ShowGuards, EffectsHandleBadSlotsAndShareTheNoiseTexture) {
    ManualClock clock;
    RecordedEngine r;
    WriteHeartSceneFile(true);
    WriteStarfieldSceneFile();
    auto heart = std::make_unique<HeartSceneEffect>(r.engine);
    auto starfield = std::make_unique<StarfieldEffect>(r.engine);

    // A slot outside 0 .. 3 is reported and neither read nor written.
    reports.clear();
    const AssertionHandler previous = SetAssertionHandler(RecordReport);
    for (int slot : {-1, 4, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(slot);
        heart->LaunchFirework(slot);
        EXPECT_EQ(heart->GetFirework(slot), nullptr);
    }
    SetAssertionHandler(previous);
    EXPECT_EQ(reports.size(), 10u);
    for (int slot = 0; slot < HeartSceneEffect::FireworkSlots; ++slot) EXPECT_EQ(heart->GetFirework(slot), nullptr);

    // The noise texture goes with the last effect that uses it, whichever goes first. The test
    // holds a reference of its own while it counts the others (Release answers how many remain).
    IDirect3DTexture8* frame = ShowNoiseTexture()->Frame(0);
    ASSERT_NE(frame, nullptr);
    frame->AddRef();
    heart.reset();
    starfield->StartClock();
    starfield->Render();
    EXPECT_EQ(starfield->GetFlyPlane(0).mesh->material.textures[Map_Texture], frame);
    ASSERT_EQ(frame->Release(), 1u) << "the closing effect still holds the frame";
    frame->AddRef();
    starfield.reset();
    EXPECT_EQ(frame->Release(), 0u) << "the last user gave the frame back";
    EXPECT_EQ(ShowNoiseTexture(), nullptr);
}

TEST(ShowGuards, EmitCountConvertsEveryFloat) {
    RecordedEngine r;
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    const struct {
        float count;
        std::int32_t expected;
    } rows[] = {
        // Truncation towards zero inside the range.
        {2.9f, 2},
        {-2.9f, -2},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        // Beyond it, the nearest end; NaN has none and gives no particles.
        {2147483648.0f, Max},
        {1e30f, Max},
        {std::numeric_limits<float>::infinity(), Max},
        {-1e30f, Min},
        {-std::numeric_limits<float>::infinity(), Min},
        {std::nanf(""), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        ParticleSystem system(r.engine);
        system.SetEmitCount(row.count);
        EXPECT_EQ(system.EmitCount(), row.expected);
    }
    // The lowest count and a falling delta: no particles, and the count stops at 0 without
    // overflowing.
    ParticleSystem falling(r.engine);
    falling.SetEmitCount(-1e30f);
    falling.SetEmitCountDelta(-10);
    falling.Update(0.0f);
    EXPECT_TRUE(falling.Particles().empty());
    EXPECT_EQ(falling.EmitCount(), 0);
}

TEST(ShowGuards, FireworkWithoutAPathDrawsNothing) {
    RecordedEngine r;
    Firework rocket(r.engine, nullptr, 4000, ColorF(1.0f, 0.7f, 0.2f, 1.0f));
    r.Log().Clear();
    for (std::int32_t now : {0, 2000, 4000, 6000}) rocket.Advance(now);
    EXPECT_TRUE(rocket.trail.Particles().empty());
    EXPECT_TRUE(rocket.burst.Particles().empty());
    EXPECT_EQ(r.Log().Count(d3d8::Call::DrawPrimitive), 0u);
}

TEST(ShowGuards, VelocityJitterOfAZeroDrawIsZero) {
    // Three draws of exactly 0.5 centre to the zero vector, which has no direction.
    EXPECT_EQ(VelocityJitter({0, 0, 0}, 1.0f), Vector3(0, 0, 0));
    const Vector3 jitter = VelocityJitter({0.3f, 0, -0.4f}, 2.0f);
    EXPECT_FLOAT_EQ(jitter.x, 1.2f);
    EXPECT_FLOAT_EQ(jitter.y, 0.0f);
    EXPECT_FLOAT_EQ(jitter.z, -1.6f);
}

}  // namespace
