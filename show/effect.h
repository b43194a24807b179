// The show's building blocks in time: Effect, a piece of animation with a window on the show
// clock and a local clock of its own, and Timeline, which starts, draws and retires effects by
// its clock. Depends on the clocks and the render interface.
#pragma once

#include <cstdint>
#include <list>

#include "headers/3deng_dx8/timer.h"
#include "platform/d3d8/d3d8.h"

class Engine;
class Scene;

// The value of Effect::SetRenderToTexture that sends the effect's drawing into its texture.
constexpr std::int32_t RenderIntoTexture = 1;

class Effect {
public:
    Effect() { SetTimeWindow(0, 0); }
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    virtual void SetEngine(Engine* engine_) { engine = engine_; }
    virtual Engine* GetEngine() { return engine; }
    // Unsigned arithmetic: an end before the start gives a huge duration.
    virtual void SetTimeWindow(std::uint32_t start, std::uint32_t end);
    virtual void SetStartAndDuration(std::uint32_t start, std::uint32_t duration);
    virtual void Pause();
    virtual void Resume();
    virtual std::uint32_t GetStart() { return startMs; }
    virtual std::uint32_t GetEnd() { return endMs; }
    virtual std::uint32_t GetDuration() { return durationMs; }
    virtual std::int64_t GetLocalTimeMs() { return clock.ElapsedMs(); }
    // Local time over the duration; not clamped, so it passes 1 after the window.
    virtual float GetProgress();
    // RenderIntoTexture draws the effect into its target texture instead of the frame.
    virtual void SetRenderToTexture(std::int32_t flag) { renderToTexture = flag; }
    virtual void SetTargetTexture(IDirect3DTexture8* texture) { targetTexture = texture; }
    virtual std::int32_t GetRenderToTexture() { return renderToTexture; }
    virtual IDirect3DTexture8* GetTargetTexture() { return targetTexture; }
    virtual void StartClock() { clock.Start(); }
    virtual void OnFinish() {}
    virtual void Render() = 0;
    virtual Scene* GetScene() { return scene; }

protected:
    // The local time in whole milliseconds as the effects read it: unsigned 32 bits.
    std::uint32_t LocalMs() const { return static_cast<std::uint32_t>(clock.ElapsedMs()); }

    Engine* engine = nullptr;
    Scene* scene = nullptr;
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
    std::uint32_t durationMs = 0;
    Timer clock;
    IDirect3DTexture8* targetTexture = nullptr;
    std::int32_t renderToTexture = 0;
    bool paused = false;
};

class Timeline {
public:
    explicit Timeline(Engine* engine_) : engine(engine_) {}
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Only before StartShow. An effect without an engine gets the timeline's.
    void Add(Effect* effect);
    // Starts the clock once; later calls change nothing.
    void StartShow();
    // Once a frame between the clear and the present: starts effects that became due, draws the
    // running ones in the order they became due and retires those whose window has passed.
    void Update();

private:
    Engine* engine;
    // Pointers only: the effects belong to the show schedule.
    std::list<Effect*> allEffects;
    std::list<Effect*> running;
    std::list<Effect*> waiting;
    Timer clock;
    // Effects can be added while open; the clock runs once started.
    static constexpr std::int32_t Open = 1;
    static constexpr std::int32_t Started = 0;
    std::int32_t state = Open;
};
