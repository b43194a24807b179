/*
 * Drives a particle system, and the rocket built from two of them, against a recording Direct3D
 * device, then checks the particle lists and the device calls. Particle updates take times in
 * seconds and fireworks take milliseconds, so the pace of emission comes from the arguments. The
 * drawing tests clear the log just before rendering, which leaves only the calls under test in it.
 * A helper replays the log up to a chosen call to find a texture stage's state at that moment.
 */
#include "show/particles.h"

#include <gtest/gtest.h>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/splinepath.h"

namespace {

// Jitter and gravity are zeroed so that positions can be worked out by hand, and the random
// generator is reset so that a test does not depend on what ran before. The engine is declared
// first because the system is constructed from it.
struct ParticlesTest : ::testing::Test {
    ParticlesTest() {
        ResetRandom();
        system.SetPositionJitter(0);
        system.SetGravity(0);
    }
    RecordedEngine r;
    ParticleSystem system{r.engine};
};

TEST_F(ParticlesTest, UpdatesAtMostThirtyTimesASecondFromTimeZero) {
    system.Update(0.0f);  // the last update starts 1/30 s before zero
    EXPECT_EQ(system.Particles().size(), 5u);
    system.Update(0.02f);
    EXPECT_EQ(system.Particles().size(), 5u);
    // 0.034 s is just past 1/30 s (0.0333) after the update at zero, so a second batch of five
    // comes; 0.02 was too early.
    system.Update(0.034f);
    EXPECT_EQ(system.Particles().size(), 10u);
}

TEST_F(ParticlesTest, EmitCountFallsByItsDeltaAndStopsAtZero) {
    // The batch of five is made with the count as it stood; 5 - 10 would then be -5 and is held at
    // 0.
    system.SetEmitCountDelta(-10);
    system.Update(0.0f);
    EXPECT_EQ(system.Particles().size(), 5u);
    EXPECT_EQ(system.EmitCount(), 0);
    system.Update(1.0f);
    EXPECT_EQ(system.Particles().size(), 5u);
}

TEST_F(ParticlesTest, WithoutSpreadOrJitterEveryParticleGetsTheBaseVelocity) {
    system.SetSpread(0);
    system.SetVelocity({1, 2, 3});
    system.SetGravity(0.5f);
    system.SetDrag(0.5f);
    system.SetPosition({10, 0, 0});
    system.Update(0.0f);
    for (const Particle& p : system.Particles()) {
        // Moved once in the update that made it: drag applies to the velocity, gravity only to the
        // position.
        EXPECT_EQ(p.velocity, Vector3(0.5f, 1.0f, 1.5f));
        // From x = 10 the halved velocity is added, and y also loses the gravity: 0 + 1 - 0.5 =
        // 0.5.
        EXPECT_EQ(p.position, Vector3(10.5f, 0.5f, 1.5f));
        EXPECT_EQ(p.life, 99);
    }
}

TEST_F(ParticlesTest, ShortLivedParticleIsDrawnInTheEndColourThenRemoved) {
    system.SetLifetime(1);
    system.SetEmitCount(1);
    system.SetStartColour(1, 1, 1);
    system.SetEndColour(0.5f, 0.25f, 0);
    system.Update(0.0f);
    ASSERT_EQ(system.Particles().size(), 1u);
    // Life counts updates, not seconds. At 0 the particle stays listed, so it can still be drawn,
    // and goes in the next update.
    EXPECT_EQ(system.Particles().front().life, 0);

    r.Log().Clear();
    system.Render();
    const auto* create = r.Log().Find(d3d8::Call::CreateVertexBuffer);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->Int(0), 68u);

    // Emission stops first, or the update that removes the old particle would add a new one.
    system.SetEmitCount(0);
    system.Update(0.1f);
    EXPECT_TRUE(system.Particles().empty());
}

TEST_F(ParticlesTest, EmptySystemDrawsNothing) {
    r.Log().Clear();
    system.Render();
    EXPECT_TRUE(r.Log().Calls().empty());
}

TEST_F(ParticlesTest, DrawsPointSpritesAndRestoresTheStates) {
    system.Update(0.0f);
    // What a reflection-mapped mesh leaves behind: a second stage that adds its texture.
    r.engine->SetColorOp(1, D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
    r.Log().Clear();
    system.Render();
    using d3d8::Call;
    const std::initializer_list<Call> firstDraw = {Call::CreateVertexBuffer, Call::SetStreamSource,
                                                   Call::DrawPrimitive};
    EXPECT_EQ(r.Log().Ids(firstDraw), std::vector<Call>(firstDraw));
    const auto* draw = r.Log().Find(d3d8::Call::DrawPrimitive);
    EXPECT_EQ(draw->Int(0), static_cast<std::uint64_t>(D3DPT_POINTLIST));
    EXPECT_EQ(draw->Int(2), 5u);

    // The last write wins, so this is what Render leaves behind. D3DTOP_DISABLE is 1, so starting
    // from 0 makes the check fail if stage 1 is never written.
    DWORD stage1ColorOp = 0;
    for (auto [stage, type, value] : r.Log().StageStates())
        if (stage == 1 && type == D3DTSS_COLOROP) stage1ColorOp = value;
    EXPECT_EQ(stage1ColorOp, static_cast<DWORD>(D3DTOP_DISABLE));  // the sprites use one stage

    DWORD state[256] = {};
    for (auto [s, v] : r.Log().RenderStates()) state[s] = v;
    EXPECT_EQ(state[D3DRS_POINTSPRITEENABLE], FALSE);
    EXPECT_EQ(state[D3DRS_POINTSCALEENABLE], FALSE);
    // Float render states travel as raw bits: 0x3F800000 is 1.0f.
    EXPECT_EQ(state[D3DRS_POINTSCALE_C], 0x3F800000u);
    EXPECT_EQ(state[D3DRS_LIGHTING], TRUE);
    EXPECT_EQ(state[D3DRS_ZWRITEENABLE], TRUE);
    EXPECT_EQ(state[D3DRS_ALPHABLENDENABLE], FALSE);
    EXPECT_EQ(state[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(state[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE));
}

TEST(FireworkTest, BurstsWhenItsFlightEnds) {
    RecordedEngine r;
    ResetRandom();
    SplinePath path;
    for (float y : {0.0f, 100.0f, 200.0f, 300.0f}) path.AddPoint({0, y, 0});
    Firework rocket(r.engine, &path, 4000, ColorF(1.0f, 0.7f, 0.2f, 1.0f));
    // The flight runs from 1000 to 1000 + 4000 = 5000 ms, hence the checks at 4999 and 5000.
    rocket.startMs = 1000;

    rocket.Advance(1000);
    EXPECT_EQ(rocket.trail.Particles().size(), 20u);
    rocket.Advance(4999);
    EXPECT_TRUE(rocket.burst.Particles().empty());
    rocket.Advance(5000);
    EXPECT_EQ(rocket.burst.Particles().size(), 130u);
    // The burst starts where the path ends, not where the rocket was last drawn.
    float highest = 0;
    for (const Particle& p : rocket.burst.Particles()) highest = std::max(highest, p.position.y);
    EXPECT_GT(highest, 250.0f);
    // From the burst on the trail emits 20, 12, 4, then none.
    const std::size_t trailBefore = rocket.trail.Particles().size();
    // Steps of 100 ms exceed the 1/30 s interval, so no call is skipped. Falling by 8 an update,
    // the count goes 20, 12, 4, then -4 held at 0. The sum also needs every trail particle to
    // outlive these six updates.
    for (int t = 5100; t <= 5600; t += 100) rocket.Advance(t);
    EXPECT_EQ(rocket.trail.Particles().size(), trailBefore + 20 + 12 + 4);
}

// The colour operation of stage 1 in force when the first call `id` ran (0 when unset).
DWORD Stage1ColorOpAt(const d3d8::CallLog& log, d3d8::Call id) {
    // If `id` never occurs the whole log is read, and the result is the final state.
    DWORD op = 0;
    for (const d3d8::RecordedCall& call : log.Calls()) {
        if (call.id == id) break;
        if (call.id == d3d8::Call::SetTextureStageState && call.Int(0) == 1 && call.Int(1) == D3DTSS_COLOROP)
            op = static_cast<DWORD>(call.Int(2));
    }
    return op;
}

TEST(FireworkTest, StaysSingleStageAfterAReflectionMappedMesh) {
    RecordedEngine r;
    ResetRandom();
    // A textured, reflection-mapped plane leaves stage 1 adding its reflection map.
    IDirect3DTexture8* textures[2] = {};
    for (IDirect3DTexture8*& t : textures)
        ASSERT_EQ(r.engine->device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    Mesh shiny(r.engine, 1);
    shiny.BuildPlane(2.0f, 0);
    shiny.material.SetMapTexture(textures[0], Map_Texture);
    shiny.material.SetMapTexture(textures[1], Map_Reflection);
    SplinePath path;
    for (float y : {0.0f, 100.0f, 200.0f, 300.0f}) path.AddPoint({0, y, 0});
    Firework rocket(r.engine, &path, 4000, ColorF(1.0f, 0.7f, 0.2f, 1.0f));

    r.Log().Clear();
    shiny.Render();
    rocket.Advance(0);
    // The lookup stops at the first DrawPrimitive, so that call has to be the sprites' and not the
    // mesh's.
    EXPECT_EQ(Stage1ColorOpAt(r.Log(), d3d8::Call::DrawPrimitive), static_cast<DWORD>(D3DTOP_DISABLE));
    // What the sprites would have met otherwise.
    r.Log().Clear();
    shiny.Render();
    EXPECT_EQ(Stage1ColorOpAt(r.Log(), d3d8::Call::Present), static_cast<DWORD>(D3DTOP_ADD));  // after every call
    for (IDirect3DTexture8* t : textures) t->Release();
}

}  // namespace
