// The closing effect: a model that fades in and tumbles before a starfield, three translucent
// planes wearing the animated noise texture flying at the viewer, and a scroller added over it
// all through a fall-off mask, while the background fades from light blue to black.
#pragma once

#include <array>

#include "headers/3deng_dx8/camera.h"
#include "show/effect.h"

class Mesh;

class StarfieldEffect : public Effect {
public:
    static constexpr float FadeSeconds = 30.0f;

    struct FlyPlane {
        Mesh* mesh = nullptr;
        float z = 0;
        std::int32_t frame = 0;
        float lastAdvanceTime = 0;  // local time at which its texture frame last advanced
    };

    explicit StarfieldEffect(Engine* engine);
    // Releases its meshes; the textures belong to the texture manager.
    ~StarfieldEffect() override;

    void Render() override;

    const FlyPlane& GetFlyPlane(int i) const { return flyPlanes[i]; }
    Mesh* GetModel() const { return model; }
    Mesh* GetStarfield() const { return starfield; }
    Camera& GetCamera() { return camera; }

private:
    void DrawModel(float seconds);
    void DrawFlyPlanes(float seconds);
    void DrawScroller(float seconds);

    Mesh* model = nullptr;
    Mesh* scroller = nullptr;
    Mesh* starfield = nullptr;
    std::array<FlyPlane, 3> flyPlanes;
    IDirect3DTexture8* scrollTexture = nullptr;
    IDirect3DTexture8* falloffTexture = nullptr;
    Camera camera;
    float lastFrameTime = 0;  // local time of the previous frame
};
