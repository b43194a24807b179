// Effect windows and clocks, and the timeline that runs them.
#include "show/effect.h"

#include "headers/3deng_dx8/3dengine.h"

// Each effect keeps its start, end and duration in step. A timeline moves it from waiting to
// running and then drops it, judged by the timeline's clock, while the effect animates by its own.
// Add works only before StartShow, Update only after it.
void Effect::SetTimeWindow(std::uint32_t start, std::uint32_t end) {
    startMs = start;
    endMs = end;
    durationMs = end - start;
}

void Effect::SetStartAndDuration(std::uint32_t start, std::uint32_t duration) {
    startMs = start;
    durationMs = duration;
    endMs = start + duration;
}

void Effect::Pause() {
    if (!paused) {
        clock.Pause();
        paused = true;
    }
}

void Effect::Resume() {
    if (paused) {
        clock.Resume();
        paused = false;
    }
}

float Effect::GetProgress() {
    return static_cast<float>(static_cast<std::uint32_t>(clock.ElapsedMs())) / static_cast<float>(durationMs);
}

void Timeline::Add(Effect* effect) {
    if (state != Open) {
        return;
    }
    if (effect->GetEngine() == nullptr) {
        effect->SetEngine(engine);
    }
    allEffects.push_back(effect);
    waiting.push_back(effect);
}

void Timeline::StartShow() {
    if (state == Open) {
        state = Started;
        clock.Start();
    }
}

void Timeline::Update() {
    if (state != Started) {
        return;
    }
    const auto t = static_cast<std::uint32_t>(clock.ElapsedMs());

    for (auto it = waiting.begin(); it != waiting.end();) {
        Effect* effect = *it;
        if (t < effect->GetStart()) {
            ++it;
            continue;
        }
        // The local clock starts in the frame that finds the effect due, so a late frame delays
        // its animation but not its end.
        effect->StartClock();
        running.push_back(effect);
        it = waiting.erase(it);
    }

    for (auto it = running.begin(); it != running.end();) {
        Effect* effect = *it;
        // The end is exclusive: an effect ending at 1000 can draw at 999 and finishes at 1000. One
        // whose whole window fell between two frames gets OnFinish without a Render.
        if (t >= effect->GetEnd()) {
            effect->OnFinish();
            it = running.erase(it);
            continue;
        }
        if (effect->GetRenderToTexture() == RenderIntoTexture) {
            // The target is set first so that both clears hit the texture and leave the frame
            // alone.
            engine->SetRenderTargetTexture(effect->GetTargetTexture(), nullptr);
            engine->Clear(0);
            engine->ClearDepthStencil(1.0f, 0);
        }
        effect->Render();
        if (effect->GetRenderToTexture() == RenderIntoTexture) {
            engine->RestoreRenderTarget();
        }
        ++it;
    }
}
