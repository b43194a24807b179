// Point-sprite particles: an emitter stepped at most 30 times a second whose particles fade from
// a start to an end colour, drawn additively; and Firework, a rocket trail carried along a path
// with a burst at its end. Depends on the render interface, spline paths and the random source.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "headers/3deng_dx8/mathtypes.h"
#include "platform/d3d8/d3d8.h"

class Curve;
class Engine;

struct Particle {
    Vector3 position;
    Vector3 velocity;  // displacement per update, before gravity
    std::int32_t life = 0;  // updates left; 0 = dead
};

class ParticleSystem {
public:
    static constexpr float UpdatesPerSecond = 30.0f;

    explicit ParticleSystem(Engine* engine_) : engine(engine_) {}

    void SetPosition(const Vector3& p) { position = p; }
    void SetVelocity(const Vector3& v) { velocity = v; }
    void SetSpread(float radians) { spread = radians; }
    void SetSpeedJitter(float length) { speedJitter = length; }
    void SetPositionJitter(float side) { positionJitter = side; }
    void SetGravity(float perUpdate) { gravity = perUpdate; }
    void SetDrag(float fraction) { drag = fraction; }
    void SetLifetime(std::int32_t updates) { lifetime = updates; }
    // Truncated towards zero; NaN gives 0 and a value beyond the integer range its nearest end.
    void SetEmitCount(float count);
    void SetEmitCountDelta(std::int32_t delta) { emitCountDelta = delta; }
    void SetStartColour(float r, float g, float b) { startColour = {r, g, b}; }
    void SetEndColour(float r, float g, float b) { endColour = {r, g, b}; }
    void SetPointSize(float size) { pointSize = size; }
    void SetTexture(IDirect3DTexture8* texture_) { texture = texture_; }
    void SetBlend(std::int32_t source, std::int32_t destination) {
        sourceBlend = source;
        destBlend = destination;
    }

    // `now` in seconds of any monotonic clock; it only serves the rate limit.
    void Update(float now);
    void Render();

    const std::list<Particle>& Particles() const { return particles; }
    std::int32_t EmitCount() const { return emitCount; }

private:
    void Emit();
    void Move();

    Engine* engine;
    bool rateLimited = true;
    float updateRate = UpdatesPerSecond;
    float lastUpdate = -0.033333335f;
    std::int32_t sourceBlend = D3DBLEND_ONE;
    std::int32_t destBlend = D3DBLEND_ONE;
    Vector3 position;
    Vector3 velocity;
    std::list<Particle> particles;
    float pointSize = 1.0f;
    float drag = 0.0f;
    std::int32_t emitCount = 5;
    float positionJitter = 0.0f;
    float gravity = 0.0f;
    float spread = 0.01f;
    std::int32_t lifetime = 100;
    float speedJitter = 0.0f;
    std::int32_t emitCountDelta = 0;
    Vector3 startColour{1, 1, 1};
    Vector3 endColour{0, 0, 0};
    IDirect3DTexture8* texture = nullptr;
};

// A new particle's velocity jitter: `draw` (three values in [-0.5, 0.5)) scaled to `length`. A
// draw of exactly zero has no direction and gives no jitter.
Vector3 VelocityJitter(const Vector3& draw, float length);

class Firework {
public:
    static constexpr const char* SpriteTexture = "data/star.jpg";

    // The path stays with its owner (the scene) and must outlive the firework. Without a path the
    // rocket has nowhere to fly: it is never updated or drawn.
    Firework(Engine* engine, Curve* path_, std::int32_t flightMs_, const ColorF& colour);

    // Moves, updates and draws; `now` in milliseconds of the owner's clock.
    void Advance(std::int32_t now);

    ParticleSystem trail;
    ParticleSystem burst;
    Curve* path;
    std::int32_t flightMs;
    std::int32_t startMs = 0;
};
