#include "tools/datagen/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "show/contentnames.h"
#include "show/showpicture.h"
#include "tools/datagen/framing.h"
#include "tools/datagen/picture.h"
#include "tools/datagen/scenes.h"

namespace datagen {
namespace {

float Fract(float x) { return x - std::floor(x); }

// Dark violet night with a soft pink glow, the title and (for the program) a loading line inside
// the part of the picture that the loading plane shows.
Picture LoadingPicture(const Fonts& fonts, bool withLoadingLine = true) {
    Picture p(1024, 768);
    p.Paint([](float u, float v) {
        const float glow = std::exp(-((u - 0.5f) * (u - 0.5f) * 6 + (v - 0.45f) * (v - 0.45f) * 9));
        return Colour::Lerp(Colour::Bytes(10, 8, 28), Colour::Bytes(92, 40, 96), glow);
    });
    // Scattered sparks, brighter towards the middle.
    for (std::uint32_t i = 0; i < 160; ++i) {
        const float x = HashUnit(i, 11) * 1024, y = HashUnit(i, 12) * 768;
        const float size = 2 + 7 * HashUnit(i, 13) * HashUnit(i, 14);
        p.AddGlow(x, y, size, Colour::Bytes(255, 200, 150) * 0.5f);
    }
    const float visible = LoadingVisibleHeight();
    const float top = 768 * (1 - visible) / 2, height = 768 * visible;
    const Font serif(fonts.serifBold), sans(fonts.sans);
    serif.Draw(p, "Ostrel", 150, 512, top + height * 0.52f, Colour::Bytes(255, 236, 214));
    sans.Draw(p, "for Vantorel & Quessa", 30, 512, top + height * 0.66f, Colour::Bytes(255, 170, 190));
    if (withLoadingLine) sans.Draw(p, "loading . . .", 22, 512, top + height * 0.90f, Colour::Bytes(190, 180, 230));
    return p;
}

const char* const ScrollerLines[] = {
    "OSTREL", "a celebration for", "Vantorel & Quessa", "", "- credits -", "code: the Ostrel crew",
    "scenes and pictures: datagen", "music: the Ostrel crew", "fonts: DejaVu", "", "- greetings -", "everyone at the party",
    "the cake bakers", "the firework crew", "friends near and far", "all demosceners", "", "- thank you -",
    "may your days be", "full of fireworks", "", "Ostrel"};

// White text on black, set narrower than tall because the plane stretches the picture across
// more than down. The lines start just below what the plane shows at first and end in the middle
// of what it shows when the effect ends.
Picture ScrollerPicture(const Fonts& fonts) {
    Picture p(1024, 2048);
    const float shownHeight = ScrollerVisibleHeight() / 3;  // of the picture
    // Screen pixels per picture pixel across and down, on the show's picture.
    const float across = float(ShowPictureWidth) / (1024 * ScrollerVisibleWidth()),
                down = float(ShowPictureHeight) / (2048 * shownHeight);
    const float top = (1 - ScrollerVisibleHeight()) / 6;  // v of the shown band's top at the start
    const float first = top + shownHeight + 0.01f, last = top + 0.01f * ScrollerSeconds + shownHeight / 2;
    const int count = int(std::size(ScrollerLines));
    const float spacing = (last - first) * 2048 / float(count - 1);
    const Font sans(fonts.sans), bold(fonts.sansBold);
    for (int i = 0; i < count; ++i) {
        const std::string text = ScrollerLines[i];
        const bool heading = !text.empty() && (text[0] == '-' || text == "OSTREL" || text == "Ostrel");
        (heading ? bold : sans).Draw(p, text, spacing * (heading ? 0.8f : 0.66f), 512, first * 2048 + spacing * float(i),
                                     {1, 1, 1, 1}, down / across);
    }
    return p;
}

// Bright across the middle of what the scroller plane shows, dark towards its top and bottom.
Picture FalloffPicture() {
    Picture p(256, 256);
    const float visible = ScrollerVisibleHeight();
    const float lo = 0.5f - visible / 2, hi = 0.5f + visible / 2;
    p.Paint([&](float, float v) {
        const float k = SmoothStep(lo + 0.05f, lo + 0.35f * visible, v) * (1 - SmoothStep(hi - 0.35f * visible, hi - 0.05f, v));
        return Colour{k, k, k, 1};
    });
    return p;
}

// A soft radial glow for the particle sprites.
Picture StarPicture() {
    Picture p(64, 64);
    p.Paint([](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const float k = std::pow(std::max(0.0f, 1 - d), 2.2f) + 0.6f * std::exp(-d * d * 60);
        return Colour{std::min(1.0f, k), std::min(1.0f, k * 0.95f), std::min(1.0f, k * 0.9f), 1};
    });
    return p;
}

// A star of the closing scene's starfield: white in a transparent square.
Picture StarDotPicture() {
    Picture p(64, 64);
    p.Paint([](float u, float v) {
        const float dx = std::fabs(u - 0.5f) * 2, dy = std::fabs(v - 0.5f) * 2;
        const float d = std::hypot(dx, dy);
        const float core = std::exp(-d * d * 40), halo = std::pow(std::max(0.0f, 1 - d), 3.0f) * 0.5f;
        const float rays = std::exp(-dx * 30) * std::max(0.0f, 1 - dy) + std::exp(-dy * 30) * std::max(0.0f, 1 - dx);
        const float a = std::min(1.0f, core + halo + rays * 0.35f);
        return Colour{0.9f, 0.93f, 1.0f, a};
    });
    return p;
}

// The sky dome: u round the horizon, v from the zenith (0) to below the horizon (1). The upper
// sky is exactly the closing effect's first background, where the camera's last rise ends.
Picture SkyPicture() {
    // Large, because the device samples the nearest texel: a dome this big magnifies it a lot.
    Picture p(2048, 1024);
    const Colour blue = Colour::Bytes(BackgroundBlueBytes.r, BackgroundBlueBytes.g, BackgroundBlueBytes.b);
    const Colour violet = Colour::Bytes(64, 58, 138), rose = Colour::Bytes(214, 120, 150),
                 gold = Colour::Bytes(255, 196, 130);
    const float sunU = SunAzimuth() / (2 * Pi);
    p.Paint([&](float u, float v) {
        const float elevation = (1 - v / SkyHorizonV()) * 90;  // degrees
        Colour c = blue;
        if (elevation < 60) c = Colour::Lerp(violet, blue, SmoothStep(28, 60, elevation));
        if (elevation < 28) c = Colour::Lerp(rose, violet, SmoothStep(6, 28, elevation));
        if (elevation < 6) c = Colour::Lerp(gold, rose, SmoothStep(-2, 6, elevation));
        // The setting sun's glow, and thin clouds low in the sky.
        const float du = std::min(Fract(u - sunU), Fract(sunU - u));
        const float sun = std::exp(-du * du * 60 - std::max(0.0f, elevation) * 0.12f);
        c = c + Colour::Bytes(255, 160, 90) * (0.7f * sun);
        const float cloud = SmoothStep(0.55f, 0.8f, TileableNoise(u * 12, v * 16, 12, 3, 7)) *
                            SmoothStep(2, 8, elevation) * (1 - SmoothStep(20, 40, elevation));
        c = Colour::Lerp(c, Colour::Bytes(255, 170, 170), cloud * 0.45f);
        return c;
    });
    return p;
}

// Pale stone flags in rings round the table, with fine grain.
Picture PatioPicture() {
    Picture p(1024, 1024);
    p.Paint([](float u, float v) {
        const float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
        const float r = std::hypot(x, y), a = std::atan2(y, x) / (2 * Pi) + 0.5f;
        const float ring = r * 9;
        const int ringIndex = int(ring);
        const float stones = std::max(6.0f, float(ringIndex) * 6.0f);
        const float along = a * stones + 0.5f * float(ringIndex % 2);
        const float jointR = std::min(Fract(ring), 1 - Fract(ring)), jointA = std::min(Fract(along), 1 - Fract(along));
        const float joint = std::min(SmoothStep(0.0f, 0.04f, jointR), SmoothStep(0.0f, 0.04f * stones / (ring + 1), jointA));
        const float tone = 0.85f + 0.15f * TileableNoise(std::floor(along) * 3.1f, float(ringIndex) * 2.7f, 512, 1, 3);
        const float grain = 0.9f + 0.1f * TileableNoise(u * 128, v * 128, 128, 3, 5);
        const Colour stone = Colour::Bytes(222, 208, 190) * (tone * grain);
        const Colour c = Colour::Lerp(Colour::Bytes(120, 110, 100), stone, joint);
        return Colour{c.r, c.g, c.b, 1};
    });
    return p;
}

// The pool of light round the table that the patio's self-illumination map multiplies in.
Picture LightPoolPicture() {
    Picture p(256, 256);
    p.Paint([](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const float k = 0.35f + 0.65f * (1 - SmoothStep(0.2f, 1.0f, r));
        return Colour{k, k * 0.95f, k * 0.9f, 1};
    });
    return p;
}

Picture GrassPicture() {
    Picture p(256, 256);
    p.Paint([](float u, float v) {
        const float n = TileableNoise(u * 8, v * 8, 8, 5, 21), blades = TileableNoise(u * 64, v * 16, 64, 2, 22);
        // Low contrast: far away the lawn is sampled a texel here and there.
        const float k = 0.8f + 0.2f * n + 0.08f * (blades - 0.5f);
        return Colour::Bytes(70, 118, 52) * k;
    });
    return p;
}

// Tablecloth round the table: u round it, v from the middle of the top (0) to the hem (1);
// pleats on the skirt and a scalloped lace border at the hem.
Picture ClothPicture() {
    Picture p(512, 512);
    p.Paint([](float u, float v) {
        const float pleat = v > 0.45f ? 0.93f + 0.07f * std::cos(u * 2 * Pi * 24) : 1.0f;
        const float weave = 0.96f + 0.04f * TileableNoise(u * 64, v * 64, 64, 2, 31);
        Colour c = Colour::Bytes(246, 240, 236) * (pleat * weave);
        const float scallop = 0.9f + 0.03f * std::fabs(std::sin(u * Pi * 48));
        if (v > 0.86f && v < scallop) {
            const float holes = std::sin(u * 2 * Pi * 96) * std::sin((v - 0.86f) * 2 * Pi * 30);
            c = Colour::Lerp(c, Colour::Bytes(236, 200, 212), 0.5f + 0.5f * (holes > 0.3f ? 1.0f : 0.0f));
        }
        return c;
    });
    return p;
}

// Cake icing: u round a tier, v from the middle of its top (0) over the edge (0.4) down the side
// (1); cream with pink piped swags on the side.
Picture IcingPicture() {
    Picture p(512, 256);
    p.Paint([](float u, float v) {
        Colour c = Colour::Bytes(252, 236, 228);
        if (v > 0.4f) {
            const float s = (v - 0.4f) / 0.6f;
            const float phase = Fract(u * 12);
            const float swag = 0.25f + 0.35f * std::sin(phase * Pi);
            const float line = std::exp(-std::pow((s - swag) * 30, 2.0f));
            const float dot = std::exp(-(std::pow((phase - 0.0f) * 20, 2.0f) + std::pow((s - 0.2f) * 20, 2.0f))) +
                              std::exp(-(std::pow((phase - 1.0f) * 20, 2.0f) + std::pow((s - 0.2f) * 20, 2.0f)));
            c = Colour::Lerp(c, Colour::Bytes(236, 140, 170), std::min(1.0f, line + dot));
        } else {
            const float sugar = TileableNoise(u * 64, v * 32, 64, 2, 41);
            c = c * (0.96f + 0.04f * sugar);
        }
        return c;
    });
    return p;
}

// What a shiny surface reflects, as a sphere map: warm sky above, evening light round the
// horizon, a darker floor, and a few bright lamps.
Picture EnvironmentPicture() {
    Picture p(256, 256);
    p.Paint([](float u, float v) {
        const float x = (u - 0.5f) * 2, y = (0.5f - v) * 2;
        const float r = std::min(1.0f, std::hypot(x, y));
        const float up = y;  // the normal's height
        Colour c = Colour::Lerp(Colour::Bytes(44, 34, 30), Colour::Bytes(176, 144, 112), SmoothStep(-0.6f, 0.1f, up));
        c = Colour::Lerp(c, Colour::Bytes(110, 130, 200), SmoothStep(0.2f, 0.9f, up));
        c = c * (0.55f + 0.45f * (1 - r * r));
        return c;
    });
    p.AddGlow(256 * 0.30f, 256 * 0.28f, 22, Colour::Bytes(255, 240, 210));
    p.AddGlow(256 * 0.72f, 256 * 0.36f, 14, Colour::Bytes(255, 200, 170));
    p.AddGlow(256 * 0.55f, 256 * 0.18f, 10, Colour::Bytes(220, 230, 255));
    return p;
}

// Brushed gold.
Picture GoldPicture() {
    Picture p(256, 256);
    p.Paint([](float u, float v) {
        const float brush = TileableNoise(u * 4, v * 128, 4, 3, 51);
        const float k = 0.75f + 0.25f * brush;
        return Colour{1.0f * k, 0.78f * k, 0.38f * k, 1};
    });
    return p;
}

// Wrapping paper: broad stripes and dots, coarse enough to survive point sampling on small boxes.
Picture GiftPicture() {
    Picture p(256, 256);
    p.Paint([](float u, float v) {
        const bool stripe = Fract((u + v) * 3) < 0.5f;
        Colour c = stripe ? Colour::Bytes(120, 170, 220) : Colour::Bytes(240, 240, 250);
        const float du = Fract(u * 6) - 0.5f, dv = Fract(v * 6) - 0.5f;
        if (du * du + dv * dv < 0.04f) c = Colour::Bytes(250, 210, 90);
        return c;
    });
    return p;
}

// Candle flames and party lamps: hot white core to orange edge.
Picture FlamePicture() {
    Picture p(64, 64);
    p.Paint([](float u, float v) {
        const float d = std::hypot(u - 0.5f, (v - 0.6f) * 0.7f) * 2;
        return Colour::Lerp(Colour::Bytes(255, 250, 220), Colour::Bytes(255, 140, 40), SmoothStep(0.1f, 0.9f, d));
    });
    return p;
}

}  // namespace

bool WritePictures(const std::string& folder, const Fonts& fonts) {
    struct Output {
        const char* name;
        Picture picture;
        enum { Jpeg, Png, PngAlpha, Grey } kind;
    };
    std::vector<Output> outputs;
    outputs.push_back({content::LoadingPictureFile, LoadingPicture(fonts), Output::Jpeg});
    outputs.push_back({content::ScrollerPictureFile, ScrollerPicture(fonts), Output::Grey});
    outputs.push_back({content::ScrollerFalloffFile, FalloffPicture(), Output::Grey});
    outputs.push_back({"star.jpg", StarPicture(), Output::Jpeg});
    outputs.push_back({"stardot.png", StarDotPicture(), Output::PngAlpha});
    outputs.push_back({"sky.jpg", SkyPicture(), Output::Jpeg});
    outputs.push_back({"patio.jpg", PatioPicture(), Output::Jpeg});
    outputs.push_back({"lightpool.jpg", LightPoolPicture(), Output::Jpeg});
    outputs.push_back({"grass.jpg", GrassPicture(), Output::Jpeg});
    outputs.push_back({"cloth.jpg", ClothPicture(), Output::Jpeg});
    outputs.push_back({"icing.jpg", IcingPicture(), Output::Jpeg});
    outputs.push_back({"envmap.jpg", EnvironmentPicture(), Output::Jpeg});
    outputs.push_back({"gold.jpg", GoldPicture(), Output::Jpeg});
    outputs.push_back({"gift.jpg", GiftPicture(), Output::Jpeg});
    outputs.push_back({"flame.jpg", FlamePicture(), Output::Jpeg});
    for (const Output& o : outputs) {
        const std::string path = folder + "/" + o.name;
        bool ok = false;
        switch (o.kind) {
            case Output::Jpeg: ok = o.picture.SaveJpeg(path); break;
            case Output::Png: ok = o.picture.SavePng(path, false); break;
            case Output::PngAlpha: ok = o.picture.SavePng(path, true); break;
            case Output::Grey: ok = o.picture.SaveGreyPng(path); break;
        }
        if (!ok) {
            std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool WritePagePictures(const std::string& folder, const Fonts& fonts) {
    const std::string path = folder + "/title.jpg";
    if (!LoadingPicture(fonts, false).SaveJpeg(path)) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace datagen
