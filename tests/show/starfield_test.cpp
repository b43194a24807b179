/*
 * Runs the closing effect on a virtual millisecond clock and checks its fades, approaching planes
 * and scroller through its getters and the recorded device calls. The noise texture is published
 * and the scene file written before the effect is constructed, because its layers and first
 * texture frames are already settled then. StartClock is called while the clock still reads zero,
 * so a frame's time is also the effect's own time.
 */
#include "show/starfield.h"

#include <gtest/gtest.h>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/texgen_wrap.h"
#include "show/showclock.h"
#include "show/showfiles.h"
#include "show/showstate.h"

namespace {

// Member order matters: the clock is installed before an effect can build its own, and the noise
// reference is dropped before the engine that made the frames goes.
struct StarfieldTest : ::testing::Test {
    StarfieldTest() {
        // A short stand-in for the animated noise texture that the opening effect makes.
        std::vector<IDirect3DTexture8*> frames(10, nullptr);
        for (auto& frame : frames) r.engine->device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &frame);
        noise = PublishShowNoiseTexture(std::move(frames));
    }
    void FrameAt(StarfieldEffect& effect, LONGLONG ms) {
        clock.SetMs(ms);
        effect.Render();
    }

    ManualClock clock;
    RecordedEngine r;
    SharedTexture noise;
};

TEST_F(StarfieldTest, BackgroundFadesToBlackAndTheModelFadesIn) {
    WriteStarfieldSceneFile();
    StarfieldEffect effect(r.engine);
    ASSERT_NE(effect.GetModel(), nullptr);
    effect.StartClock();

    // The fade weight is seconds x 0.033333335, with seconds = ms x 0.001 in single precision.
    const auto fade = [](LONGLONG ms) {
        // The weight is about ms / 30000, so 0.5 at 15 s. At 60 s it would be 2, and the effect
        // has to hold it at 1 for the background to stay black.
        return LerpColor(BackgroundBlue, BackgroundBlack, static_cast<float>(ms) * 0.001f * 0.033333335f);
    };
    struct Row {
        LONGLONG ms;
        ColorF background;
        float modelAlpha;
    };
    const Row rows[] = {
        {0, BackgroundBlue, 0.0f},
        {400, fade(400), 0.0f},
        {1000, fade(1000), 0.375f},
        {2500, fade(2500), 1.0f},
        {15000, fade(15000), 1.0f},
        {30000, BackgroundBlack, 1.0f},
        {60000, BackgroundBlack, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ms);
        FrameAt(effect, row.ms);
        EXPECT_EQ(ClearColour.ToPacked(), row.background.ToPacked());
        EXPECT_FLOAT_EQ(effect.GetModel()->material.opacity, row.modelAlpha);
    }
}

TEST_F(StarfieldTest, FlyPlanesApproachAndPlayTheNoiseTexture) {
    WriteStarfieldSceneFile();
    StarfieldEffect effect(r.engine);
    EXPECT_EQ(effect.GetFlyPlane(2).z, 16.0f);
    EXPECT_EQ(effect.GetFlyPlane(1).frame, 0);  // 20 mod 10 frames
    effect.StartClock();

    FrameAt(effect, 1000);
    FrameAt(effect, 1100);  // a 0.1 s frame: three texture frames at once
    const int before = effect.GetFlyPlane(0).frame;
    FrameAt(effect, 1200);
    EXPECT_EQ(effect.GetFlyPlane(0).frame, (before + 3) % 10);
    EXPECT_EQ(effect.GetFlyPlane(0).mesh->material.textures[Map_Texture], noise->Frame(before + 3));

    // Three units a second towards the camera; a plane that passes z = 0 starts again at 12.
    EXPECT_NEAR(effect.GetFlyPlane(0).z, 8.0f - 3.6f, 1e-4f);
    FrameAt(effect, 2700);
    // The plane is left at -0.1 in this frame. The next one puts it back to 12 and then moves it
    // 0.3; the overshoot is dropped, or it would stand at 11.6 instead of 11.7.
    EXPECT_NEAR(effect.GetFlyPlane(0).z, 8.0f - 8.1f, 1e-4f);
    FrameAt(effect, 2800);
    EXPECT_NEAR(effect.GetFlyPlane(0).z, 12.0f - 0.3f, 1e-4f);
    // Opacity is half a sine wave over the 12 units: 0 at both ends and full at z = 6, which hides
    // the jump back.
    EXPECT_NEAR(effect.GetFlyPlane(0).mesh->material.opacity, std::sin(11.7f / 12 * 3.14159265f), 1e-5f);
}

TEST_F(StarfieldTest, ScrollerMovesThroughAThirdOfItsPicture) {
    WriteStarfieldSceneFile();
    StarfieldEffect effect(r.engine);
    effect.StartClock();
    FrameAt(effect, 50000);
    // The last texture matrix set before the reset at the end of the frame.
    const auto transforms = r.Log().FindAll(d3d8::Call::SetTransform);
    const d3d8::RecordedCall* scroll = nullptr;
    // The reset has 1 at [1][1], so skipping such matrices leaves the scroller's.
    for (const auto* call : transforms)
        if (call->Int(0) == D3DTS_TEXTURE0 && call->matrix->m[1][1] != 1.0f) scroll = call;
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->matrix->m[1][1], 0.33333334f);
    // Row 2 holds the offset: v from 0 to 1 reads the picture from 0.5 to about 0.833.
    EXPECT_FLOAT_EQ(scroll->matrix->m[2][1], 0.5f);
    EXPECT_EQ(r.Log().RenderStates().back(), (std::pair<DWORD, DWORD>{D3DRS_DESTBLEND, D3DBLEND_ONE}));
}

// No scene file is written here. The background fade must run without one, and 40 s lies past its
// 30 s end.
TEST_F(StarfieldTest, MissingSceneLeavesOutItsLayers) {
    StarfieldEffect effect(r.engine);
    EXPECT_EQ(effect.GetModel(), nullptr);
    EXPECT_EQ(effect.GetStarfield(), nullptr);
    effect.StartClock();
    FrameAt(effect, 1000);
    FrameAt(effect, 40000);
    EXPECT_EQ(ClearColour.ToPacked(), BackgroundBlack.ToPacked());
}

}  // namespace
