// The opening effect. Every object, path and camera comes from the scene file; a name the file
// lacks leaves its step out.
#include "show/heartscene.h"

#include <string>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/camera.h"
#include "headers/3deng_dx8/engineassert.h"
#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/texgen_wrap.h"
#include "show/contentnames.h"
#include "show/showstate.h"

// Plays the opening scene from the effect's local clock: the constructor loads the scene and looks
// up its camera and meshes, and Render works out each frame from the elapsed time. A frame hands
// over the view, launches any rocket that is due, moves the camera, poses the meshes, draws the
// scene and then the fireworks. The camera and mesh pointers stay null when the lookup fails, so
// each use checks them.
HeartSceneEffect::HeartSceneEffect(Engine* engine_) {
    engine = engine_;
    ClearColour = BackgroundBlue;
    SetLoaderEngine(engine);
    SetTextureDirectory(content::DataFolder);
    scene = LoadScene(content::DataPath(content::OpeningSceneFile));
    if (scene != nullptr) {
        camera = scene->GetActiveCamera();
        Curve* flight = scene->FindPath(content::FlightPath);
        Curve* flightTarget = scene->FindPath(content::FlightTargetPath);
        if (flight != nullptr) {
            flight->SetConstantSpeed(true);
        }
        if (camera != nullptr) {
            // Flight time counts from 0 here, so MoveCamera subtracts FlightStartMs: 42800 - 6800
            // = 36000, the flight's end, is where the rise takes over.
            camera->SetPaths(flight, flightTarget, 0, FlightMs);
        }
        sphere = scene->FindMesh(content::SphereObject);
    }
    noise = MakeShowNoiseTexture(*engine);
    if (scene != nullptr) {
        heart = scene->FindMesh(content::HeartObject);
        if (heart != nullptr) {
            heartOrientation = heart->GetRotationMatrix();
        }
        text = scene->FindMesh(content::TextObject);
    }
}

HeartSceneEffect::~HeartSceneEffect() {
    // The fireworks follow the scene's paths: they go first.
    for (auto& firework : fireworks) firework.reset();
    delete scene;
}

void HeartSceneEffect::Render() {
    const std::uint32_t ms = LocalMs();
    const float seconds = static_cast<float>(ms) * 0.001f;

    if (camera != nullptr) {
        camera->UpdateView();
        engine->SetViewMatrix(camera->GetView());
    }

    // A launch second replaces its slot's rocket in every frame; the last one made flies on.
    const int k = static_cast<int>(seconds) % 12;
    // A launch second has k at 0, 3, 6 or 9, for slots 0 to 3: at 15.2 s k is 3, so slot 1
    // launches again, 12 s after its previous turn.
    if (k % 3 == 0) {
        LaunchFirework(k / 3);
    }

    MoveCamera(ms, seconds);

    if (sphere != nullptr) {
        sphere->material.SetMapTexture(noise->Frame(static_cast<std::uint32_t>(seconds * 30)), 0);
    }
    if (heart != nullptr) {
        // Rebuilt from the loaded orientation with the whole elapsed angle; turning the last pose
        // instead would add up the angles and spin ever faster.
        heart->ResetRotation();
        heart->MultiplyRotation(heartOrientation);
        heart->Rotate(0, seconds, 0);
    }
    if (scene != nullptr) {
        scene->Render();
    }

    // Read afresh: a rocket launched in this frame took its startMs after `ms` was read, and the
    // older value could give it a negative age.
    const auto now = static_cast<std::int32_t>(LocalMs());
    for (const auto& firework : fireworks) {
        if (firework) {
            firework->Advance(now);
        }
    }
}

void HeartSceneEffect::MoveCamera(std::uint32_t ms, float seconds) {
    if (ms < FlightStartMs) {
        if (camera != nullptr) {
            camera->Animate(0, false);
        }
        if (ms > 4000 && text != nullptr) {
            // Fades over 2.8 s: 1 at 4.0 s, 0.5 at 5.4 s, 0 at 6.8 s, when the flight starts.
            text->material.SetOpacity((6.8f - seconds) * 0.35714287f);
        }
    } else if (ms < RiseStartMs) {
        if (camera != nullptr) {
            camera->Animate(ms - FlightStartMs, false);
        }
    } else if (camera != nullptr && scene != nullptr) {
        // The rise is set in local time, unlike the flight, so Animate takes `ms` unshifted.
        camera->SetPaths(scene->FindPath(content::RisePath), scene->FindPath(content::RiseTargetPath), RiseStartMs,
                         RiseEndMs);
        camera->Animate(ms, false);
    }
}

Firework* HeartSceneEffect::GetFirework(int slot) const {
    if (!ENGINE_ASSERT(slot >= 0 && slot < FireworkSlots)) return nullptr;
    return fireworks[slot].get();
}

void HeartSceneEffect::LaunchFirework(int slot) {
    if (!ENGINE_ASSERT(slot >= 0 && slot < FireworkSlots)) return;
    Curve* path = scene != nullptr ? scene->FindPath(content::FireworkPath(slot)) : nullptr;
    if (path == nullptr) {
        fireworks[slot].reset();
        return;
    }
    fireworks[slot] = std::make_unique<Firework>(engine, path, RocketFlightMs, ColorF(1.0f, 0.7f, 0.2f, 1.0f));
    // Advance measures flight from startMs; left at 0, a rocket launched at 15 s would be at 15000
    // / 4000 = 3.75 of its path and burst at once.
    fireworks[slot]->startMs = static_cast<std::int32_t>(LocalMs());
}
