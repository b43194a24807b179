// Solid letters: a line of text from a font's glyph outlines, flattened to polygons, its faces
// triangulated with the GLU tessellator and extruded along z. Depends on FreeType and GLU.
#pragma once

#include <string>

#include "tools/datagen/geometry.h"
#include "tools/datagen/picture.h"

namespace datagen {

// The text in the xy plane, `height` the font's em in scene units, its front face at z = 0
// facing -z and its back at z = depth, baseline at y = 0, centred on x = 0. Texture coordinates
// map the em box: u across the line, v from the em's top (0) to the baseline (1).
Geometry ExtrudedText(const Font& font, const std::string& text, float height, float depth);

}  // namespace datagen
