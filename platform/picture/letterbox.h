// Where a picture of a fixed shape goes inside an area of another shape: the largest rectangle of
// the picture's aspect that fits, centred, with black bars on the other two sides. One rule for
// every place that shows the show's 4:3 picture in a window, on a full screen, in a capture or on
// the page.
#pragma once

namespace picture {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The show's own shape: the projection is 4:3 whatever the back buffer's size.
constexpr int kShowAspectWidth = 4;
constexpr int kShowAspectHeight = 3;

// The largest aspectWidth:aspectHeight rectangle inside outerWidth x outerHeight, centred (a bar's
// odd pixel goes to the right or bottom). Sides are rounded to the nearest pixel; an area of the
// exact aspect is filled whole. A degenerate area or aspect gives an empty rectangle.
constexpr PictureRect Letterbox(int outerWidth, int outerHeight,
                                int aspectWidth = kShowAspectWidth,
                                int aspectHeight = kShowAspectHeight) {
    if (outerWidth <= 0 || outerHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return {};
    const long long w = outerWidth, h = outerHeight, aw = aspectWidth, ah = aspectHeight;
    PictureRect r;
    if (w * ah > h * aw) {  // wider than the picture: bars left and right
        r.height = outerHeight;
        r.width = static_cast<int>((h * aw * 2 + ah) / (ah * 2));
    } else {  // taller (or exact): bars above and below
        r.width = outerWidth;
        r.height = static_cast<int>((w * ah * 2 + aw) / (aw * 2));
    }
    if (r.width < 1) r.width = 1;
    if (r.height < 1) r.height = 1;
    r.x = (outerWidth - r.width) / 2;
    r.y = (outerHeight - r.height) / 2;
    return r;
}

// The largest size of exactly the show's 4:3 shape with at most `maxPixels` pixels, or `size` itself
// when it has no more: how a picture is kept within what a rasteriser can fill in time.
constexpr PictureRect AtMostPixels(const PictureRect& size, long long maxPixels) {
    if (static_cast<long long>(size.width) * size.height <= maxPixels) return size;
    const long long unit = kShowAspectWidth * kShowAspectHeight;  // pixels of one 4 x 3 step
    long long steps = 1;
    while ((steps + 1) * (steps + 1) * unit <= maxPixels) ++steps;
    PictureRect capped = size;
    capped.width = static_cast<int>(steps * kShowAspectWidth);
    capped.height = static_cast<int>(steps * kShowAspectHeight);
    capped.x += (size.width - capped.width) / 2;
    capped.y += (size.height - capped.height) / 2;
    return capped;
}

}  // namespace picture
