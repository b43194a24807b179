// The show's two scenes: the celebration that opens it and the closing scene's rings, stars and
// noise plane.
#pragma once

#include "tools/datagen/pictures.h"
#include "tools/datagen/threeds.h"

namespace datagen {

// Compass angle (radians, the lathe's turn from +x towards +z) of the setting sun, which the sky
// picture paints where the key light stands.
float SunAzimuth();
// Texture v of the horizon on the sky dome.
float SkyHorizonV();

SceneDescription OpeningScene(const Fonts& fonts);
SceneDescription ClosingScene();

}  // namespace datagen
