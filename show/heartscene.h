// The opening effect: the celebration scene seen through its own camera, which rests, flies
// round along its flight path and rises along its rise path at the end; the text fades, the heart spins, the
// sphere wears the animated noise texture and a firework rises every three seconds. Building it
// also makes the animated noise texture that the closing effect reuses.
#pragma once

#include <array>
#include <memory>

#include "headers/3deng_dx8/texgen_wrap.h"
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

    // One slot for each firework path.
    static constexpr int FireworkSlots = content::FireworkPathCount;

    explicit HeartSceneEffect(Engine* engine);
    // Releases the scene and its share of the animated noise texture. The show never destroys
    // its effects: they live until the process ends.
    ~HeartSceneEffect() override;

    void Render() override;
    // A slot outside 0 .. FireworkSlots - 1 is reported as a failed contract check and changes
    // nothing; GetFirework then answers null.
    void LaunchFirework(int slot);
    Firework* GetFirework(int slot) const;

    Camera* GetCamera() const { return camera; }

private:
    void MoveCamera(std::uint32_t ms, float seconds);

    std::array<std::unique_ptr<Firework>, FireworkSlots> fireworks;
    SharedTexture noise;
    Mesh* sphere = nullptr;
    Mesh* heart = nullptr;
    Mesh* text = nullptr;
    Matrix4 heartOrientation;
    Camera* camera = nullptr;
};
