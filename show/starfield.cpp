// The closing effect. Missing objects are left out of the frame; a missing picture leaves its
// layer untextured.
#include "show/starfield.h"

#include <algorithm>
#include <cmath>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/lights.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/texgen_wrap.h"
#include "headers/3deng_dx8/textureman.h"
#include "show/contentnames.h"
#include "show/showstate.h"

namespace {

constexpr float Pi = 3.14159265f;
constexpr float FrameInterval = 0.033333335f;  // the noise texture plays at 30 frames a second

}  // namespace

StarfieldEffect::StarfieldEffect(Engine* engine_) {
    engine = engine_;
    camera.SetLookAt({0, 0, -1}, {0, 0, 1}, {0, 1, 0});
    // LoadMesh is given neither an engine nor a texture folder, so both are set before the first
    // load.
    SetLoaderEngine(engine);
    SetTextureDirectory(content::DataFolder);
    const std::string sceneFile = content::DataPath(content::ClosingSceneFile);

    const std::uint32_t frameCount = NoiseTexture.frameCount;
    for (int i = 0; i < 3; ++i) {
        FlyPlane& plane = flyPlanes[i];
        // An empty mesh goes in first and is replaced only when loading succeeds, so DrawFlyPlanes
        // can use plane.mesh without a null test. Each plane owns its mesh, as the destructor
        // deletes all three.
        plane.mesh = new Mesh(engine, 1);
        if (Mesh* loaded = LoadMesh(sceneFile, content::FlyPlaneObject)) {
            delete plane.mesh;
            plane.mesh = loaded;
        }
        // Starts at z = 8, 12 and 16. A pass is 12 units long, so the planes stay roughly 4 apart
        // after they wrap.
        plane.z = 8.0f + 4.0f * static_cast<float>(i);
        // Offsets the planes by 20 texture frames: with 32 frames they start at 0, 20 and 8. The
        // test avoids a modulo by zero.
        plane.frame = frameCount > 0 ? static_cast<std::int32_t>((20u * i) % frameCount) : 0;
    }

    DirectionalLight light({0, 0, 1});
    light.Apply(0, *engine);
    for (DWORD index = 1; index <= 3; ++index) {
        engine->device->LightEnable(index, FALSE);
    }

    model = LoadMesh(sceneFile, content::ModelObject);
    starfield = LoadMesh(sceneFile, content::StarfieldObject);

    // Built in code, not loaded, so DrawScroller needs no null test.
    scroller = new Mesh(engine, 1);
    scroller->BuildPlane(3.0f, 0);
    scroller->Scale(1.33333f, 1, 1);

    scrollTexture = engine->textureManager->GetTexture(content::DataPath(content::ScrollerPictureFile).c_str());
    falloffTexture = engine->textureManager->GetTexture(content::DataPath(content::ScrollerFalloffFile).c_str());
}

StarfieldEffect::~StarfieldEffect() {
    for (FlyPlane& plane : flyPlanes) delete plane.mesh;
    delete model;
    delete starfield;
    delete scroller;
}

void StarfieldEffect::Render() {
    const float seconds = static_cast<float>(LocalMs()) * 0.001f;

    camera.UpdateView();
    engine->SetViewMatrix(camera.GetView());
    // Clears depth but not colour: what is already in the frame stays visible, yet its depth
    // cannot hide this effect.
    engine->ClearDepthStencil(1.0f, 0);

    // Reaches 1 at 30 s and goes on growing, hence the min calls below.
    const float fade = seconds * 0.033333335f;
    ClearColour = LerpColor(BackgroundBlue, BackgroundBlack, std::min(fade, 1.0f));

    if (starfield != nullptr) {
        // The 0.9 cap, reached at 27 s, leaves room for the 0.1 pulse, so the opacity does not
        // pass 1. The lowest dip, near 3.4 s, still leaves about 0.02.
        starfield->material.SetOpacity(std::min(fade, 0.9f) + 0.1f * std::sin(1.3f * seconds));
        starfield->Render();
    }
    DrawModel(seconds);
    DrawFlyPlanes(seconds);
    DrawScroller(seconds);
    // Stored after drawing, because DrawFlyPlanes needs the previous frame's time to work out its
    // step.
    lastFrameTime = seconds;
}

void StarfieldEffect::DrawModel(float t) {
    if (model == nullptr) {
        return;
    }
    // At t = 0 the model is at (1.4, 1.6). The sums keep x within 2.45 and y within 1.74 of the
    // centre, and the whole path repeats after 12 pi, about 37.7 s.
    const float x = 0.7f * (0.5f * std::sin(2 * t) + 2 * std::cos(0.5f * t) + std::sin(t));
    const float y = 0.4f * (std::sin(3 * t) / 3 + 3 * std::cos(0.33333334f * t) + std::cos(t));
    // Invisible until 0.5 s, then fading in until about 1.83 s.
    float alpha = 1.0f;
    if (t <= 2.0f) {
        // 1 s gives 0.375. At 2 s the value is already clamped to 1, so nothing jumps when the
        // branch stops applying.
        alpha = std::clamp((t - 0.5f) * 0.75f, 0.0f, 1.0f);
    }
    model->material.SetOpacity(alpha);
    // The angles and position below are absolute, not steps, so last frame's must go or they would
    // pile up.
    model->ResetTransforms();
    model->Rotate(t, 0, t);
    model->Translate(x, y, 3.0f);
    model->Render();
}

void StarfieldEffect::DrawFlyPlanes(float t) {
    for (FlyPlane& plane : flyPlanes) {
        // Frames that take longer than 1/30 s skip texture frames rather than slow the animation.
        const float sinceAdvance = t - plane.lastAdvanceTime;
        if (sinceAdvance > FrameInterval && NoiseTexture.frameCount > 0) {
            // A gap of 0.11 s at frame 30 of 32 adds 3 and wraps to frame 1.
            plane.frame = static_cast<std::int32_t>(
                (static_cast<std::uint32_t>(sinceAdvance * 30) + static_cast<std::uint32_t>(plane.frame)) %
                NoiseTexture.frameCount);
            plane.lastAdvanceTime = t;
        }
        plane.mesh->material.SetMapTexture(NoiseTextureFrame(static_cast<std::uint32_t>(plane.frame)), 0);
        // The sine below is zero at both z = 0 and z = 12, so the jump back happens while the
        // plane is invisible. A pass takes 4 s.
        if (plane.z < 0) {
            plane.z = 12.0f;
        }
        // The planes approach at 3 units a second and are fully opaque halfway, at z = 6.
        plane.z -= (t - lastFrameTime) * 30 * 0.1f;
        plane.mesh->material.SetOpacity(std::sin(plane.z / 12 * Pi));
        plane.mesh->ResetTranslation();
        plane.mesh->Translate(0, 0, plane.z);
        plane.mesh->Render();
    }
}

void StarfieldEffect::DrawScroller(float t) {
    scroller->ResetTranslation();
    scroller->Translate(0, 0, 1.2f);
    // Comes before the engine calls below, so that the material's own state does not replace them.
    scroller->ApplyState();
    engine->SetTexture(0, scrollTexture);
    engine->SetTexture(1, falloffTexture);

    // v becomes v / 3 + 0.01 t: a third of the picture shows, rising one picture height in 100 s.
    Matrix4 scale;
    scale.Scale(1, 0.33333334f, 1);
    Matrix4 scroll;
    // Two-component coordinates enter the matrix as (u, v, 1), so the shift belongs in row 2, not
    // row 3. Scaling comes first, which keeps the shift from being cut to a third.
    scroll.SetRow(2, {0, 0.01f * t, 1, 0});
    engine->SetTextureMatrix(scale.Multiply(scroll), 0);
    engine->SetTextureTransformFlags(0, D3DTTFF_COUNT2);

    // The mask reads its own coordinate set and gets no matrix here, so it stays still while the
    // picture scrolls.
    engine->SetTexCoordIndex(0, 0);
    engine->SetTexCoordIndex(1, 1);
    engine->SetColorOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, 0);
    engine->SetColorOp(1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
    engine->SetAlphaBlending(true);
    // Adds to the frame: black in the picture or the mask leaves what is behind unchanged.
    engine->SetBlendFunc(D3DBLEND_ONE, D3DBLEND_ONE);
    scroller->DrawGeometry();

    // Texture transforms stay in force until changed; without this, later meshes would have their
    // stage 0 texture shifted too.
    engine->SetTextureMatrix(Matrix4(), 0);
    engine->SetTextureTransformFlags(0, D3DTTFF_DISABLE);
}
