// The frames a capture writes: the show's 4:3 picture drawn at the largest size that fits the
// frame and centred with black bars (picture::Letterbox), or, stretched, drawn at the frame's own
// size. PNG pictures, videos and frame times all use the picture's size for drawing.
#pragma once

#include "platform/d3d8/model/devicebackend.h"
#include "platform/picture/letterbox.h"

namespace capture {

struct Framing {
    int frameWidth = 0, frameHeight = 0;  // 0: the configured size, drawn as it is
    picture::PictureRect picture;         // where the drawn picture goes in the frame

    bool Bars() const { return picture.width != frameWidth || picture.height != frameHeight; }
};

Framing ChooseFraming(int frameWidth, int frameHeight, bool stretch);

// `picture` (the picture's size) placed in `frame` (made the frame's size, the bars black).
void PlaceInFrame(const picture::ArgbImage& picture, const Framing& framing, picture::ArgbImage& frame);

// Reads drawn pictures into frames: straight into the frame without bars, else through a
// picture of its own placed between the bars.
class FrameReader {
public:
    explicit FrameReader(Framing framing_) : framing(framing_) {}
    template <typename Reading>  // bool read(picture::ArgbImage&)
    bool Read(Reading&& read, picture::ArgbImage& frame) {
        if (!framing.Bars()) return read(frame);
        if (!read(drawn)) return false;
        PlaceInFrame(drawn, framing, frame);
        return true;
    }

private:
    Framing framing;
    picture::ArgbImage drawn;
};

}  // namespace capture
