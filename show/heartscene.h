// The opening effect: the celebration scene seen through its own camera, which rests, flies
// round along its flight path and rises along its rise path at the end; the text fades, the heart spins, the
// sphere wears the animated noise texture and a firework rises every three seconds. Building it
// also makes the animated noise texture that the closing effect reuses.
#pragma once

#include <array>
#include <memory>

#include "show/contentnames.h"
#include "show/effect.h"
#include "show/particles.h"
#include "show/showtimes.h"

class Camera;
class Mesh;

class HeartSceneEffect : public Effect {
public:
    static constexpr std::uint32_t FlightStartMs = 6800;
    static constexpr std::uint32_t FlightMs = 36000;
    static constexpr std::uint32_t RiseStartMs = 42800;
    // The camera ends its rise as the effect's window closes.
    static constexpr std::uint32_t RiseEndMs = HeartSceneWindow.endMs - HeartSceneWindow.startMs;
    static constexpr std::int32_t RocketFlightMs = 4000;

    explicit HeartSceneEffect(Engine* engine);
    // Releases the scene and the animated noise texture it made. The show never destroys its
    // effects: they live until the process ends.
    ~HeartSceneEffect() override;

    void Render() override;
    void LaunchFirework(int slot);

    Firework* GetFirework(int slot) const { return fireworks[slot].get(); }
    Camera* GetCamera() const { return camera; }

private:
    void MoveCamera(std::uint32_t ms, float seconds);

    // One slot for each firework path.
    std::array<std::unique_ptr<Firework>, content::FireworkPathCount> fireworks;
    Mesh* sphere = nullptr;
    Mesh* heart = nullptr;
    Mesh* text = nullptr;
    Matrix4 heartOrientation;
    Camera* camera = nullptr;
};
