// The opening effect: the celebration scene seen through its own camera, which rests, flies
// round along "Path01" and rises along "CPath2" at the end; the text fades, the heart spins, the
// sphere wears the animated noise texture and a firework rises every three seconds. Building it
// also makes the animated noise texture that the closing effect reuses.
#pragma once

#include <array>
#include <memory>

#include "headers/3deng_dx8/texgen_wrap.h"
#include "show/effect.h"
#include "show/particles.h"

class Camera;
class Mesh;

class HeartSceneEffect : public Effect {
public:
    static constexpr const char* SceneFile = "data/tourta.3ds";
    static constexpr std::uint32_t FlightStartMs = 6800;
    static constexpr std::uint32_t FlightMs = 36000;
    static constexpr std::uint32_t RiseStartMs = 42800;
    static constexpr std::uint32_t RiseEndMs = 45000;
    static constexpr std::int32_t RocketFlightMs = 4000;

    static constexpr int FireworkSlots = 4;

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
