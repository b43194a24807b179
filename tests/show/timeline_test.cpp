/*
 * Drives a Timeline with a hand-moved clock and checks which effects draw, in what order and at
 * what local time. Each effect writes a line to one shared log when it draws or finishes, so a
 * frame is compared as a list of strings. Tests add effects, start the show and then step through
 * timeline times, in that order, because effects added after the start are ignored. The last test
 * runs an effect's own clock without a timeline.
 */
#include "show/effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/recorded_engine.h"
#include "show/showclock.h"

namespace {

// Records its draws as "name@local ms" into a list shared by the test.
class LoggingEffect : public Effect {
public:
    LoggingEffect(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(log_) {}
    void Render() override { log.push_back(name + "@" + std::to_string(GetLocalTimeMs())); }
    void OnFinish() override { log.push_back(name + " finished"); }

    std::string name;
    std::vector<std::string>& log;
};

struct TimelineTest : ::testing::Test {
    // The fixture owns the effect and hands out a raw pointer, which stays valid as the vector
    // grows because each effect has its own allocation.
    LoggingEffect* Make(const std::string& name, std::uint32_t start, std::uint32_t end) {
        effects.push_back(std::make_unique<LoggingEffect>(name, log));
        effects.back()->SetTimeWindow(start, end);
        return effects.back().get();
    }
    // Advances the clock to `ms` on the timeline and runs one Update; returns what it drew.
    std::vector<std::string> FrameAt(LONGLONG ms) {
        // The clock takes a step, not a time: after FrameAt(445), FrameAt(450) advances it by 5
        // ms.
        clock.AdvanceMs(ms - now);
        now = ms;
        log.clear();
        timeline.Update();
        return log;
    }

    ManualClock clock;
    RecordedEngine r;
    // Must stay declared after r, whose engine it is built with.
    Timeline timeline{r.engine};
    std::vector<std::unique_ptr<LoggingEffect>> effects;
    std::vector<std::string> log;
    LONGLONG now = 0;
};

using Lines = std::vector<std::string>;

TEST_F(TimelineTest, NothingRunsBeforeTheShowStarts) {
    timeline.Add(Make("A", 0, 100));
    EXPECT_EQ(FrameAt(50), Lines{});
    timeline.StartShow();
    // FrameAt(50) left now at 50; without this reset the next call would step the clock by -50 ms.
    now = 0;  // the timeline's clock starts now
    EXPECT_EQ(FrameAt(0), Lines{"A@0"});
}

TEST_F(TimelineTest, WindowsOverlapInTheOrderEffectsBecameDue) {
    // Added in the show's order: the later effect first.
    timeline.Add(Make("late", 440, 1120));
    timeline.Add(Make("early", 0, 450));
    timeline.StartShow();
    EXPECT_EQ(FrameAt(0), Lines{"early@0"});
    // An effect's local time counts from the first Update that finds it due, not from its start:
    // "late" is due at 440 but reads 0 here, then 5 at 450 and 674 at 1119.
    EXPECT_EQ(FrameAt(445), (Lines{"early@445", "late@0"}));
    // Retired exactly at its end, without drawing.
    EXPECT_EQ(FrameAt(450), (Lines{"early finished", "late@5"}));
    EXPECT_EQ(FrameAt(1119), Lines{"late@674"});
    // The end is judged by timeline time: local time would be only 675 of the 680 ms window.
    EXPECT_EQ(FrameAt(1120), Lines{"late finished"});
    EXPECT_EQ(FrameAt(5000), Lines{});
}

TEST_F(TimelineTest, EmptyWindowStartsAndRetiresWithoutDrawing) {
    timeline.Add(Make("empty", 10, 10));
    timeline.StartShow();
    EXPECT_EQ(FrameAt(10), Lines{"empty finished"});
}

TEST_F(TimelineTest, AddKeepsAnEffectsEngineAndIsIgnoredOnceStarted) {
    RecordedEngine other;
    LoggingEffect* own = Make("own", 0, 10);
    own->SetEngine(other.engine);
    LoggingEffect* given = Make("given", 0, 10);
    timeline.Add(own);
    timeline.Add(given);
    EXPECT_EQ(own->GetEngine(), other.engine);
    EXPECT_EQ(given->GetEngine(), r.engine);

    timeline.StartShow();
    LoggingEffect* latecomer = Make("late", 0, 10);
    timeline.Add(latecomer);
    // The ignored Add does not even hand over the timeline's engine.
    EXPECT_EQ(latecomer->GetEngine(), nullptr);
    EXPECT_EQ(FrameAt(1), (Lines{"own@0", "given@0"}));
}

TEST_F(TimelineTest, RenderToTextureClearsTheTargetAndRestoresTheBackBuffer) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(r.engine->device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    LoggingEffect* effect = Make("offscreen", 0, 10);
    effect->SetTargetTexture(target);
    effect->SetRenderToTexture(RenderIntoTexture);
    timeline.Add(effect);
    timeline.StartShow();

    IDirect3DSurface8* backBuffer = nullptr;
    r.engine->device->GetRenderTarget(&backBuffer);
    // Drops the set-up calls, so the log holds just the frame's own.
    r.Log().Clear();
    EXPECT_EQ(FrameAt(1), Lines{"offscreen@0"});
    using d3d8::Call;
    EXPECT_EQ(r.Log().Ids({Call::SetRenderTarget, Call::Clear}),
              (std::vector<Call>{Call::SetRenderTarget, Call::Clear, Call::Clear, Call::SetRenderTarget}));
    const auto clears = r.Log().FindAll(d3d8::Call::Clear);
    // Arguments count from 0, so in Clear 2 is the flags and 3 the colour.
    EXPECT_EQ(clears[0]->Int(2), static_cast<std::uint64_t>(D3DCLEAR_TARGET));
    EXPECT_EQ(clears[0]->Int(3), 0u);  // transparent black
    EXPECT_EQ(clears[1]->Int(2), static_cast<std::uint64_t>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL));

    IDirect3DSurface8* current = nullptr;
    r.engine->device->GetRenderTarget(&current);
    EXPECT_EQ(current, backBuffer);
    // Both GetRenderTarget calls added a reference, even when they return the same surface.
    current->Release();
    backBuffer->Release();
    target->Release();
}

TEST(EffectTest, WindowAndProgress) {
    ManualClock clock;
    std::vector<std::string> log;
    LoggingEffect effect("e", log);
    effect.SetStartAndDuration(44000, 68000);
    EXPECT_EQ(effect.GetEnd(), 112000u);
    effect.SetTimeWindow(10, 5);
    // 5 - 10 wraps around to 2^32 - 5.
    EXPECT_EQ(effect.GetDuration(), 0xFFFFFFFBu);  // unsigned, as given

    effect.SetTimeWindow(0, 200);
    effect.StartClock();
    clock.AdvanceMs(50);
    EXPECT_FLOAT_EQ(effect.GetProgress(), 0.25f);
    effect.Pause();
    clock.AdvanceMs(100);
    effect.Pause();  // a second pause changes nothing
    effect.Resume();
    clock.AdvanceMs(350);
    // The 100 ms spent paused do not count: 50 + 350 = 400, twice the 200 ms window.
    EXPECT_EQ(effect.GetLocalTimeMs(), 400);
    EXPECT_FLOAT_EQ(effect.GetProgress(), 2.0f);  // not clamped
}

}  // namespace
