// How the show looks at the content: the camera lens of the opening scene and the planes and
// distances through which the program shows the pictures and the closing scene. The content is
// laid out from these so that what matters falls inside the view.
#pragma once

#include <cmath>

namespace datagen {

// The opening scene's camera. The loader makes its vertical field of view (1/180 / lens) x 4800
// radians; the closing effect draws with the projection that the opening scene leaves, so the
// same angle frames both scenes.
constexpr float CameraLens = 32.0f;
inline float SceneFieldOfView() { return (0.0055555557f / CameraLens) * 2400.0f * 2.0f; }
constexpr float SceneAspect = 1.3333333f;
// Half the view's height at distance 1.
inline float SceneHalfHeight() { return std::tan(SceneFieldOfView() / 2); }

// The loading picture: a 4 x 4 square stretched to 4:3, 3.6 units ahead, under the projection
// that the device starts with (a quarter turn of field of view). The part of the picture it
// shows, as a fraction of each side, centred.
inline float LoadingVisibleFraction() { return 3.6f * std::tan(3.14159265f / 8) / 2.0f; }

// The closing scene's fixed camera sits at z = -1 looking along +z.
constexpr float ClosingCameraZ = -1.0f;
// Its noise planes are fully opaque at z = 6.
constexpr float FlyPlaneFullZ = 6.0f;

// The scroller: a 3 x 3 square stretched to 4:3 at z = 1.2, showing a third of the picture's
// height at a time (its texture v is divided by 3) and moving one picture height in 100 s.
constexpr float ScrollerZ = 1.2f;
constexpr float ScrollerPlaneHalf = 1.5f;
// The fraction of the scroller plane, centred, that the view shows (the same across and down).
inline float ScrollerVisibleFraction() {
    return (ScrollerZ - ClosingCameraZ) * SceneHalfHeight() / ScrollerPlaneHalf;
}
// The closing effect lasts 68 s; the scroller moves 0.01 picture heights a second.
constexpr float ScrollerSeconds = 68.0f;

}  // namespace datagen
