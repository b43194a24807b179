// Particle emission, motion and point-sprite drawing; fireworks built from two particle systems.
#include "show/particles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/splinepath.h"
#include "headers/3deng_dx8/textureman.h"

namespace {

// Three values in [-range / 2, range / 2), drawn z first, as x, y, z.
Vector3 RandomCentred(float range) {
    const float z = RandomFloat(range) - range / 2;
    const float y = RandomFloat(range) - range / 2;
    const float x = RandomFloat(range) - range / 2;
    return {x, y, z};
}

}  // namespace

Vector3 VelocityJitter(const Vector3& draw, float length) {
    if (draw.x == 0 && draw.y == 0 && draw.z == 0) {
        return {};
    }
    return draw.Normalized() * length;
}

void ParticleSystem::SetEmitCount(float count) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (std::isnan(count)) {
        emitCount = 0;
    } else if (count >= 2147483648.0f) {
        emitCount = Limits::max();
    } else if (count < -2147483648.0f) {
        emitCount = Limits::min();
    } else {
        emitCount = static_cast<std::int32_t>(count);
    }
}

void ParticleSystem::Update(float now) {
    if (rateLimited && 1.0f / updateRate > now - lastUpdate) {
        return;
    }
    lastUpdate = now;
    particles.remove_if([](const Particle& p) { return p.life == 0; });
    Emit();
    Move();
    // In 64 bits: a count near the integer range's end plus the delta must not overflow.
    const std::int64_t next = std::int64_t{emitCount} + emitCountDelta;
    emitCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, std::numeric_limits<std::int32_t>::max()));
}

void ParticleSystem::Emit() {
    // Each particle turns on from the previous particle's rotation, so one update's particles
    // spread as a random walk around the base velocity.
    Matrix4 rotation;
    for (std::int32_t i = 0; i < emitCount; ++i) {
        Vector3 v = velocity;
        const Vector3 angles = RandomCentred(spread);
        rotation.RotateXYZ(angles.x, angles.y, angles.z);
        v.TransformPoint(rotation);
        const Vector3 offset = RandomCentred(positionJitter);
        Vector3 jitter;
        if (speedJitter > 0) {
            jitter = VelocityJitter(RandomCentred(1.0f), speedJitter);
        }
        particles.push_back({position + offset, v + jitter, lifetime});
    }
}

void ParticleSystem::Move() {
    for (Particle& p : particles) {
        if (p.life == 0) {
            continue;
        }
        p.velocity = p.velocity * (1 - drag);
        // Gravity is a fixed displacement per update, never added to the velocity.
        p.position = p.position + p.velocity + Vector3(0, -gravity, 0);
        --p.life;
    }
}

void ParticleSystem::Render() {
    if (particles.empty()) {
        return;
    }
    const auto count = static_cast<UINT>(particles.size());
    IDirect3DVertexBuffer8* buffer = nullptr;
    if (!engine->CreateVertexBuffer(count, 0, &buffer) || buffer == nullptr) {
        return;
    }
    BYTE* data = nullptr;
    if (!Engine::LockVertexBuffer(buffer, &data)) {
        buffer->Release();
        return;
    }
    auto* vertices = reinterpret_cast<Vertex*>(data);
    for (const Particle& p : particles) {
        const float k = 1.0f - static_cast<float>(static_cast<std::uint32_t>(p.life)) / static_cast<float>(lifetime);
        const Vector3 c = startColour + (endColour - startColour) * k;
        vertices->position = p.position;
        vertices->diffuse = ColorF(c.x, c.y, c.z, 1.0f).ToPacked();
        ++vertices;
    }
    Engine::UnlockBuffer(buffer);

    engine->SetWorldMatrix(Matrix4(), 0);
    engine->SetLighting(false);
    engine->SetDepthWrite(false);
    engine->SetTexture(0, texture);
    engine->SetColorOp(0, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
    // One stage only: a mesh drawn before may have left a second stage adding its reflection
    // map, which would turn every sprite into a bright square.
    engine->DisableTextureStage(1);
    engine->SetAlphaBlending(true);
    engine->SetBlendFunc(sourceBlend, destBlend);
    engine->SetVertexShader(VertexFormat);
    engine->SetColorVertex(true);
    IDirect3DDevice8* device = engine->device;
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(pointSize));
    // A sprite's size on screen is its size in world units over its distance from the camera.
    device->SetRenderState(D3DRS_POINTSCALE_A, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_B, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_C, std::bit_cast<DWORD>(1.0f));

    device->SetStreamSource(0, buffer, VertexStride);
    device->DrawPrimitive(D3DPT_POINTLIST, 0, count);

    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
    engine->SetColorVertex(false);
    engine->SetLighting(true);
    engine->SetDepthWrite(true);
    engine->SetAlphaBlending(false);
    buffer->Release();
}

Firework::Firework(Engine* engine, Curve* path_, std::int32_t flightMs_, const ColorF& colour)
    : trail(engine), burst(engine), path(path_), flightMs(flightMs_) {
    IDirect3DTexture8* sprite = engine->textureManager->GetTexture(SpriteTexture);

    trail.SetSpread(0.39269909f);
    trail.SetSpeedJitter(1.0f);
    trail.SetGravity(1.0f);
    trail.SetDrag(0.01f);
    trail.SetStartColour(1.0f, 1.0f, 0.2f);
    trail.SetEndColour(0.1f, 0.02f, 0.01f);
    trail.SetLifetime(60);
    trail.SetPointSize(30.0f);
    trail.SetPositionJitter(15.0f);
    trail.SetEmitCount(20);
    trail.SetEmitCountDelta(0);
    trail.SetTexture(sprite);

    if (path != nullptr) {
        burst.SetPosition(path->Evaluate(0.99f));
    }
    burst.SetVelocity({0, 10, 0});
    burst.SetSpread(6.2831855f);
    burst.SetSpeedJitter(1.0f);
    burst.SetGravity(2.0f);
    burst.SetDrag(0.06f);
    burst.SetStartColour(colour.r, colour.g, colour.b);
    burst.SetEndColour(0, 0, 0);
    burst.SetLifetime(80);
    burst.SetPointSize(30.0f);
    burst.SetPositionJitter(15.0f);
    burst.SetEmitCount(130);
    burst.SetEmitCountDelta(-10);
    burst.SetTexture(sprite);
}

void Firework::Advance(std::int32_t now) {
    if (path == nullptr) {
        return;
    }
    const float u = static_cast<float>(now - startMs) / static_cast<float>(flightMs);
    trail.SetPosition(path->Evaluate(u));
    trail.Update(static_cast<float>(now) * 0.001f);
    trail.Render();
    if (now >= flightMs + startMs) {
        // The trail dies out over the next three updates: 20, 12, 4, then none.
        trail.SetEmitCountDelta(-8);
        burst.Update(static_cast<float>(now - flightMs) * 0.001f);
        burst.Render();
    }
}
