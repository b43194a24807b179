// How the show looks at the content: the camera lens of the opening scene and the planes and
// distances through which the program shows the pictures and the closing scene. The content is
// laid out from these so that what matters falls inside the view.
#pragma once

#include <cmath>

namespace datagen {

// The engine's perspective keeps a 1 in the corner of its matrix, so a point d units ahead is
// divided by d + 1, and the horizontal angle is the vertical one times the aspect.
struct Projection {
    float fieldOfView, aspect;

    float HalfHeight(float distance) const { return (distance + 1) * std::tan(fieldOfView / 2); }
    float HalfWidth(float distance) const { return (distance + 1) * std::tan(fieldOfView * aspect / 2); }
};

// The opening scene's camera. The loader makes its vertical field of view (1/180 / lens) x 4800
// radians; the closing effect draws with the projection that the opening scene leaves, so the
// same projection frames both scenes.
constexpr float CameraLens = 32.0f;
inline Projection SceneProjection() { return {(0.0055555557f / CameraLens) * 2400.0f * 2.0f, 1.3333333f}; }

// The loading picture: a 4 x 4 square stretched to 4:3, 3.6 units ahead, under the projection
// that the device starts with. The fraction of the picture's height it shows, centred.
inline float LoadingVisibleHeight() { return Projection{0.7853982f, 1.3333334f}.HalfHeight(3.6f) / 2; }

// The closing scene's fixed camera sits at z = -1 looking along +z.
constexpr float ClosingCameraZ = -1.0f;
// Its noise planes are fully opaque at z = 6. They fly in from z = 12, where they start fading in:
// sized to fill the view there, their edges never show.
constexpr float FlyPlaneFullZ = 6.0f;
constexpr float FlyPlaneFarZ = 12.0f;

// The scroller: a 3 x 3 square stretched to 4:3 at z = 1.2, showing a third of the picture's
// height at a time (its texture v is divided by 3) and moving one picture height in 100 s over
// the closing effect's 68 s.
constexpr float ScrollerZ = 1.2f;
constexpr float ScrollerSeconds = 68.0f;
// The fractions of the scroller plane, centred, that the view shows.
inline float ScrollerVisibleWidth() { return SceneProjection().HalfWidth(ScrollerZ - ClosingCameraZ) / (1.5f * 1.33333f); }
inline float ScrollerVisibleHeight() { return SceneProjection().HalfHeight(ScrollerZ - ClosingCameraZ) / 1.5f; }

}  // namespace datagen
