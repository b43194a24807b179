/*
 * Chooses where the picture sits in an output frame, then copies it there row by row over black
 * bars.
 */
#include "tools/capture/framing.h"

#include <algorithm>

namespace capture {

Framing ChooseFraming(int frameWidth, int frameHeight, bool stretch) {
    Framing framing{frameWidth, frameHeight, {0, 0, frameWidth, frameHeight}};
    // A zero or negative size never reaches Letterbox; the picture rectangle is then the frame's
    // own size, as when stretching.
    if (!stretch && frameWidth > 0 && frameHeight > 0) framing.picture = picture::Letterbox(frameWidth, frameHeight);
    return framing;
}

void PlaceInFrame(const picture::ArgbImage& picture, const Framing& framing, picture::ArgbImage& frame) {
    const auto width = static_cast<UINT>(framing.frameWidth), height = static_cast<UINT>(framing.frameHeight);
    // The bars are drawn once: a frame image that is used again keeps them.
    if (frame.width != width || frame.height != height || frame.pixels.size() != std::size_t{width} * height) {
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(std::size_t{width} * height, 0xFF000000);
    }
    const picture::PictureRect& at = framing.picture;
    // Clips to the smaller of picture and rectangle; nothing is scaled.
    const UINT rows = std::min<UINT>(picture.height, static_cast<UINT>(at.height));
    const UINT columns = std::min<UINT>(picture.width, static_cast<UINT>(at.width));
    for (UINT y = 0; y < rows; ++y) {
        const DWORD* from = picture.pixels.data() + std::size_t{y} * picture.width;
        // With a frame 640 wide and the rectangle at (0, 60), row 0 lands at index 60 * 640 =
        // 38400.
        std::copy(from, from + columns, frame.pixels.data() + (std::size_t{y} + at.y) * width + at.x);
    }
}

}  // namespace capture
