#include "show/heartscene.h"

#include <gtest/gtest.h>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/camera.h"
#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/texgen_wrap.h"
#include "show/contentnames.h"
#include "show/showclock.h"
#include "show/showfiles.h"
#include "show/showstate.h"

namespace {

struct HeartSceneTest : ::testing::Test {
    // Runs the effect's frames up to `ms` on its local clock in steps of `step`.
    void RunTo(HeartSceneEffect& effect, LONGLONG ms, LONGLONG step = 20) {
        for (LONGLONG t = clock.counter.Count() + step; t < ms; t += step) {
            clock.SetMs(t);
            effect.Render();
        }
        clock.SetMs(ms);
        effect.Render();
    }

    ManualClock clock;
    RecordedEngine r;
};

// One effect walked through its 45 seconds: the noise texture it makes is costly to build.
TEST_F(HeartSceneTest, WalkThroughTheEffect) {
    WriteHeartSceneFile(true);
    HeartSceneEffect effect(r.engine);
    EXPECT_EQ(ClearColour.ToPacked(), BackgroundBlue.ToPacked());
    ASSERT_NE(effect.GetScene(), nullptr);
    const SharedTexture noise = ShowNoiseTexture();
    ASSERT_NE(noise, nullptr);
    ASSERT_EQ(noise->FrameCount(), 200u);
    Scene& scene = *effect.GetScene();
    Camera& camera = *effect.GetCamera();
    Mesh& text = *scene.FindMesh(content::TextObject);
    Mesh& sphere = *scene.FindMesh(content::SphereObject);
    effect.StartClock();

    // Slot 0 is relaunched in every frame of the first second; the last one flies on.
    effect.Render();
    const Firework* first = effect.GetFirework(0);
    ASSERT_NE(first, nullptr);
    RunTo(effect, 980);
    EXPECT_EQ(effect.GetFirework(0)->startMs, 980);
    RunTo(effect, 1000);
    EXPECT_EQ(effect.GetFirework(0)->startMs, 980);
    EXPECT_EQ(effect.GetFirework(1), nullptr);

    // At 3.5 s slot 1 is being relaunched while slot 0 flies; by 4.2 s it holds the last of second 3.
    RunTo(effect, 3500);
    EXPECT_EQ(effect.GetFirework(1)->startMs, 3500);
    EXPECT_EQ(effect.GetFirework(0)->startMs, 980);
    RunTo(effect, 4200);
    EXPECT_EQ(effect.GetFirework(1)->startMs, 3980);
    EXPECT_TRUE(effect.GetFirework(0)->burst.Particles().empty());
    RunTo(effect, 5000);
    EXPECT_FALSE(effect.GetFirework(0)->burst.Particles().empty());

    // The text fades from 4 s to 6.8 s; the sphere plays the noise texture at 30 frames a second;
    // the heart turns one radian a second after its loaded orientation.
    EXPECT_LT(text.material.opacity, 1.0f);
    RunTo(effect, 5400);
    EXPECT_NEAR(text.material.opacity, 0.5f, 1e-6f);
    EXPECT_EQ(sphere.material.textures[Map_Texture], noise->Frame(162));
    Matrix4 turned;
    turned.RotateXYZ(0, 5.4f, 0);
    const Matrix4& heart = scene.FindMesh(content::HeartObject)->GetRotationMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(heart.m[i / 4][i % 4], turned.m[i / 4][i % 4], 1e-6f);

    // The camera rests at the start of its flight path until 6.8 s, is halfway along it by arc
    // length 18 s later, and rises along its rise path from 42.8 s.
    Curve& flight = *scene.FindPath(content::FlightPath);
    Curve& rise = *scene.FindPath(content::RisePath);
    RunTo(effect, 6800, 200);
    EXPECT_EQ(camera.position, flight.Evaluate(0));
    const float openingOpacity = text.material.opacity;
    RunTo(effect, 24800, 500);
    EXPECT_EQ(camera.position, flight.Evaluate(0.5f));
    EXPECT_EQ(text.material.opacity, openingOpacity);
    RunTo(effect, 42800, 500);
    EXPECT_EQ(camera.position, rise.Evaluate(0));
    RunTo(effect, 43900);
    EXPECT_EQ(camera.position, rise.Evaluate(0.5f));
}

TEST_F(HeartSceneTest, SceneWithoutTheNamedObjectsStillRuns) {
    WriteHeartSceneFile(false);
    HeartSceneEffect effect(r.engine);
    ASSERT_NE(effect.GetScene(), nullptr);
    effect.StartClock();
    RunTo(effect, 44000, 1000);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(effect.GetFirework(slot), nullptr);
    EXPECT_GT(r.Log().Count(d3d8::Call::DrawIndexedPrimitive), 0u);  // the table is still drawn
}

}  // namespace
