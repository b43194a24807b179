// The FreeType objects behind a datagen::Font, for the code that reads glyph outlines.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/datagen/picture.h"

namespace datagen {

struct Font::Handle {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

}  // namespace datagen
