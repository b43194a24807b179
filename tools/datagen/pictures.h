// The show's pictures: the loading screen (and the page's title made from it), the scroller and its fall-off mask, the particle glow,
// and the textures the two scenes' materials name.
#pragma once

#include <string>

namespace datagen {

struct Fonts {
    std::string serifBold, sans, sansBold;
};

// Writes every picture into `folder`; false (with a message on stderr) if one cannot be written.
bool WritePictures(const std::string& folder, const Fonts& fonts);
// Writes the browser page's own picture into `folder`: title.jpg, the loading picture without its
// loading line, which the page shows once the show is ready to start.
bool WritePagePictures(const std::string& folder, const Fonts& fonts);

}  // namespace datagen
