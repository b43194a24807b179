// The opening scene: a garden party at sunset. A tiered cake with a heart on top stands on a
// round table under balloons, an orb of moving mist beside it, lamps strung round the lawn, the
// couple's names in gold letters before the camera's resting pose; the camera's flight round
// the table and its rise into the sky; the rockets' paths.
#include <algorithm>
#include <cmath>
#include <string>

#include "show/contentnames.h"
#include "tools/datagen/framing.h"
#include "tools/datagen/sceneparts.h"
#include "tools/datagen/scenes.h"
#include "tools/datagen/text3d.h"

namespace datagen {
namespace {

const Vec3 SunPosition{-1800, 650, -1100};
constexpr float SkyRadius = 4500;
constexpr float SkyBelowHorizon = 12;  // degrees of dome below the horizon, hidden by the lawn

// Heights of the table top and of the cake's tiers (scene units, about a centimetre each).
constexpr float TableTop = 102;
constexpr float StandTop = 128;
struct Tier {
    float radius, bottom, top;
};
constexpr Tier Tiers[] = {{85, StandTop, 178}, {62, 178, 220}, {40, 220, 254}};
const Vec3 HeartCentre{0, 295, 0};
const Vec3 OrbCentre{-228, 186, -60};

// The camera's resting pose, and the flight round the scene that starts from it.
const Vec3 RestPosition{0, 215, -560};
const Vec3 RestTarget{0, 235, 0};

Geometry SkyDome() {
    std::vector<ProfilePoint> profile;
    const int rows = 24;
    for (int i = 0; i <= rows; ++i) {
        const float elevation = (90 - (90 + SkyBelowHorizon) * float(i) / rows) * Pi / 180;
        profile.push_back({SkyRadius * std::cos(elevation), SkyRadius * std::sin(elevation), float(i) / rows});
    }
    profile.front().radius = 0;
    Geometry g = Lathe(profile, 48, 1, true);
    g.FlipFaces();
    return g;
}

// A flat ring (or disc, with inner radius 0) on the ground facing up, texture mapped from above
// at `unitsPerRepeat` scene units per picture.
Geometry GroundRing(float inner, float outer, float height, int rings, float unitsPerRepeat) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i)
        profile.push_back({inner + (outer - inner) * float(i) / rings, height, 0});
    Geometry g = Lathe(profile, 64, 1, false);
    for (std::size_t i = 0; i < g.positions.size(); ++i)
        g.uvs[i] = {0.5f + g.positions[i].x / unitsPerRepeat, 0.5f - g.positions[i].z / unitsPerRepeat};
    return g;
}

Geometry Tablecloth() {
    Geometry g = Turned(ByLength({{0, TableTop, 0}, {160, TableTop, 0}, {176, TableTop - 1, 0}, {184, TableTop - 6, 0},
                                  {188, TableTop - 16, 0}, {193, 40, 0}, {198, 6, 0}, {200, 1, 0}}),
                        0, 0, 64);
    return g;
}

Geometry CakeStand() {
    return Turned({{0, StandTop, 0}, {100, StandTop, 0}, {102, StandTop - 2, 0}, {100, StandTop - 4, 0},
                   {16, StandTop - 6, 0}, {10, StandTop - 12, 0}, {9, 112, 0}, {20, 106, 0}, {48, TableTop + 1, 0},
                   {48, TableTop, 0}},
                  0, 0, 48);
}

Geometry CakeTiers() {
    Geometry g;
    for (const Tier& t : Tiers) {
        // Top to the edge (v 0..0.4), a rounded lip, then down the side (v 0.4..1).
        const float r = t.radius;
        g.Append(Turned({{0, t.top, 0}, {r - 3, t.top, 0.38f}, {r - 0.8f, t.top - 0.8f, 0.4f}, {r, t.top - 3, 0.42f},
                         {r, t.bottom, 1}},
                        0, 0, 48, 1));
    }
    return g;
}

// Beads of piping round the top and bottom edge of every tier.
Geometry Piping() {
    Geometry g;
    for (const Tier& t : Tiers) {
        g.Append(Torus({0, t.bottom + 3, 0}, t.radius + 1.5f, 3.5f, 48, 8));
        g.Append(Torus({0, t.top - 1, 0}, t.radius - 1, 2.5f, 48, 8));
    }
    return g;
}

// Candles on the ledge of the lowest tier, and their flames.
constexpr int CandleCount = 10;
Vec3 CandleBase(int i) {
    const float a = 2 * Pi * (float(i) + 0.5f) / CandleCount;
    const float r = (Tiers[0].radius + Tiers[1].radius) / 2 + 2;
    return {r * std::cos(a), Tiers[0].top, r * std::sin(a)};
}

Geometry Candles() {
    Geometry g;
    for (int i = 0; i < CandleCount; ++i) {
        const Vec3 b = CandleBase(i);
        g.Append(Turned({{0, b.y + 20, 0}, {2.4f, b.y + 20, 0}, {2.4f, b.y, 1}}, b.x, b.z, 10));
    }
    return g;
}

Geometry Flames() {
    Geometry g;
    for (int i = 0; i < CandleCount; ++i) {
        const Vec3 b = CandleBase(i);
        g.Append(Ellipsoid({b.x, b.y + 26, b.z}, {2.2f, 5, 2.2f}, 10, 6, true));
    }
    return g;
}

Geometry Gifts() {
    Geometry g;
    struct Gift {
        float x, z, w, h, d;
    } gifts[] = {{118, 55, 28, 26, 24}, {80, 110, 22, 34, 22}, {-120, 60, 26, 22, 30}};
    for (const Gift& b : gifts)
        g.Append(Box({b.x - b.w / 2, TableTop, b.z - b.d / 2}, {b.x + b.w / 2, TableTop + b.h, b.z + b.d / 2}));
    return g;
}

// A column with the orb on top, at the front left of the table.
Geometry Pedestal() {
    const float top = OrbCentre.y - 34;
    return Turned({{0, top, 0}, {26, top, 0}, {28, top - 4, 0}, {22, top - 10, 0}, {14, top - 16, 0}, {12, 30, 0},
                   {24, 20, 0}, {30, 8, 0}, {30, 0, 0}},
                  OrbCentre.x, OrbCentre.z, 32);
}

// Balloons over the back of the table, in three colours, each on a thin string.
struct Balloon {
    float x, y, z;
    int colour;
};
const Balloon Balloons[] = {{-150, 330, 130, 0}, {-195, 365, 175, 1}, {-120, 390, 205, 2}, {-215, 300, 95, 2},
                            {165, 345, 150, 1},  {205, 310, 110, 0},  {140, 385, 205, 2}, {215, 395, 185, 0}};

Geometry BalloonShapes(int colour) {
    Geometry g;
    for (const Balloon& b : Balloons) {
        if (b.colour != colour) continue;
        g.Append(Ellipsoid({b.x, b.y, b.z}, {26, 31, 26}, 24, 14));
        g.Append(Ellipsoid({b.x, b.y - 32, b.z}, {3, 3, 3}, 8, 4));
    }
    return g;
}

Geometry BalloonStrings() {
    Geometry g;
    for (const Balloon& b : Balloons) {
        // Tied to the table top, 140 units out from its middle towards the balloon.
        const float out = 140 / std::hypot(b.x, b.z);
        const float anchorX = b.x * out, anchorZ = b.z * out;
        Geometry s = Lathe({{0.6f, 1, 0}, {0.6f, 0, 1}}, 4, 1, false);
        s.Transform([&](const Vec3& p) {
            const float t = p.y;  // 0 at the table, 1 at the balloon
            return Vec3{anchorX + (b.x - anchorX) * t + p.x, TableTop + (b.y - 35 - TableTop) * t,
                        anchorZ + (b.z - anchorZ) * t + p.z};
        });
        g.Append(s);
    }
    return g;
}

// Posts round the patio with strings of lamps sagging between them.
constexpr int PostCount = 8;
constexpr float PostRadius = 900, PostHeight = 290;
Vec3 PostTop(int i) {
    const float a = 2 * Pi * (float(i) + 0.5f) / PostCount;
    return {PostRadius * std::cos(a), PostHeight, PostRadius * std::sin(a)};
}

Geometry Posts() {
    Geometry g;
    for (int i = 0; i < PostCount; ++i) {
        const Vec3 t = PostTop(i);
        g.Append(Turned({{0, PostHeight + 6, 0}, {5, PostHeight + 6, 0}, {4, PostHeight, 0}, {4, 0, 1}}, t.x, t.z, 8));
    }
    return g;
}

Geometry Lamps() {
    Geometry g;
    for (int i = 0; i < PostCount; ++i) {
        const Vec3 a = PostTop(i), b = PostTop((i + 1) % PostCount);
        const int lamps = 17;
        for (int k = 1; k <= lamps; ++k) {
            const float t = float(k) / (lamps + 1);
            const Vec3 p = Vec3::Lerp(a, b, t) + Vec3{0, -110 * 4 * t * (1 - t), 0};
            g.Append(Ellipsoid(p + Vec3{0, -5, 0}, {4.5f, 5.5f, 4.5f}, 8, 5, true));
        }
    }
    return g;
}

// "Vantorel & Quessa" across the upper part of the resting camera's view, standing between it
// and the table, four fifths as wide as the view at its distance.
Geometry TitleText(const Fonts& fonts) {
    const Font font(fonts.serifBold);
    const float z = -330, distance = z - RestPosition.z;
    const float visibleWidth = 2 * SceneProjection().HalfWidth(distance);
    Geometry g = ExtrudedText(font, "Vantorel & Quessa", 1, 0.14f);
    float lo = 1e9f, hi = -1e9f;
    for (const Vec3& p : g.positions) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    const float em = visibleWidth * 0.8f / (hi - lo);
    g.Transform([&](const Vec3& p) { return p * em; });
    // Centred two thirds of the way up from the middle of the view to its top.
    const float gaze = RestPosition.y + (RestTarget.y - RestPosition.y) * distance / (RestTarget.z - RestPosition.z);
    g.Translate(Vec3{0, gaze + SceneProjection().HalfHeight(distance) * 0.62f, z} - g.BoundsCentre());
    return g;
}

// The flight: one and a tenth turns round the table, swinging in and out and up and down,
// sampled at equal steps of length so that the target path's points match the camera's in time.
Vec3 FlightPosition(float u) {
    const float a = 2 * Pi * 1.1f * u;
    const float radius = 650 - 90 * std::cos(2 * Pi * 2 * u);
    const float height = RestPosition.y + 90 * (1 - std::cos(2 * Pi * 2 * u)) / 2 + 40 * std::sin(Pi * u);
    return {radius * std::sin(a), height, -radius * std::cos(a)};
}

Vec3 FlightTarget(float u) {
    return {30 * std::sin(2 * Pi * 3 * u), RestTarget.y + 50 * std::sin(Pi * u), 30 * (1 - std::cos(2 * Pi * 3 * u))};
}

void FlightPaths(std::vector<PathDescription>& paths) {
    // Arc length of the camera's curve, densely sampled.
    const int dense = 4000;
    std::vector<float> length{0};
    for (int i = 1; i <= dense; ++i)
        length.push_back(length.back() +
                         (FlightPosition(float(i) / dense) - FlightPosition(float(i - 1) / dense)).Length());
    PathDescription camera{content::FlightPath, {}}, target{content::FlightTargetPath, {}};
    const int points = 61;
    int j = 0;
    for (int k = 0; k < points; ++k) {
        const float s = length.back() * float(k) / (points - 1);
        while (j < dense && length[j + 1] < s) ++j;
        const float u = k == points - 1 ? 1.0f : (float(j) + (s - length[j]) / (length[j + 1] - length[j])) / dense;
        camera.points.push_back(FlightPosition(u));
        target.points.push_back(FlightTarget(u));
    }
    paths.push_back(camera);
    paths.push_back(target);
    // The last 2.2 s: on from where the flight ends, rising and tilting up into the sky.
    const Vec3 end = FlightPosition(1), look = FlightTarget(1);
    const Vec3 ahead = (FlightPosition(1) - FlightPosition(0.99f)).Normalized();
    PathDescription rise{content::RisePath, {}}, sky{content::RiseTargetPath, {}};
    for (int k = 0; k <= 5; ++k) {
        const float t = float(k) / 5;
        rise.points.push_back(end + ahead * (150 * t) + Vec3{0, 520 * t * t, 0} + (Vec3{0, 0, 0} - end) * (0.25f * t));
        sky.points.push_back(Vec3::Lerp(look, Vec3{look.x, 3400, look.z + 600}, t * t));
    }
    paths.push_back(rise);
    paths.push_back(sky);
}

// Rockets rise from the table behind the cake, slowing as they climb, and burst over the middle
// of the scene. A rocket bursts about 5 s after the start of every third second, on the paths in
// turn; these points sit in the upper half of the view, 450 to 900 units away (sprites of 20 to
// 40 pixels on a 600-pixel-high view), wherever the flight has taken the camera by then. Rising
// close to the middle keeps the trails 400 units or more from the circling camera too.
void RocketPaths(std::vector<PathDescription>& paths) {
    struct Rocket {
        Vec3 start, burst;
    } rockets[content::FireworkPathCount] = {{{-70, TableTop, 120}, {-150, 400, 110}},
                   {{60, TableTop, 130}, {170, 380, 30}},
                   {{-20, TableTop, 150}, {-60, 420, 60}},
                   {{90, TableTop, 100}, {100, 410, 150}}};
    const float along[] = {0, 0.34f, 0.6f, 0.79f, 0.92f, 0.98f, 1.0f};
    for (int i = 0; i < content::FireworkPathCount; ++i) {
        PathDescription p{content::FireworkPath(i), {}};
        for (float t : along) {
            Vec3 q = Vec3::Lerp(rockets[i].start, rockets[i].burst, t);
            q.x += 25 * std::sin(t * Pi * 2 + float(i));
            p.points.push_back(q);
        }
        paths.push_back(p);
    }
}

}  // namespace

float SunAzimuth() {
    const float a = std::atan2(SunPosition.z, SunPosition.x);
    return a < 0 ? a + 2 * Pi : a;
}

float SkyHorizonV() { return 90 / (90 + SkyBelowHorizon); }

SceneDescription OpeningScene(const Fonts& fonts) {
    SceneDescription s;
    s.ambient[0] = 0.24f, s.ambient[1] = 0.21f, s.ambient[2] = 0.3f;

    const Rgb white{255, 255, 255};
    s.materials = {
        // Barely translucent, so that the title is drawn after everything else, over the balloons
        // behind it, also while it fades out.
        Translucent(WithMaps(Material("Lettering", {255, 214, 140}, white, 50),
                             {{TextureMap, 100, "gold.jpg"}, {ReflectionMap, 60, "envmap.jpg"}}),
                    1),
        // Half lit by itself: the noise texture's mist glows whichever way the orb is seen.
        SelfLit(WithMaps(Material("Orb", {140, 190, 255}), {{TextureMap, 100, "star.jpg"}}), 50),
        WithMaps(Material("HeartRed", {190, 16, 48}, white, 70), {{ReflectionMap, 50, "envmap.jpg"}}),
        Glowing("Sky", "sky.jpg"),
        WithMaps(Material("Patio", {230, 225, 215}), {{TextureMap, 100, "patio.jpg"}, {SelfIlluminationMap, 100, "lightpool.jpg"}}),
        WithMaps(Material("Lawn", {200, 210, 190}), {{TextureMap, 100, "grass.jpg"}}),
        WithMaps(Material("Cloth", {236, 232, 228}), {{TextureMap, 100, "cloth.jpg"}}),
        WithMaps(Material("Silver", {120, 120, 130}, white, 80), {{ReflectionMap, 80, "envmap.jpg"}}),
        WithMaps(Material("Icing", {240, 234, 230}, {120, 120, 120}, 20), {{TextureMap, 100, "icing.jpg"}}),
        WithMaps(Material("Pearl", {170, 160, 160}, white, 60), {{ReflectionMap, 70, "envmap.jpg"}}),
        Material("Wax", {250, 226, 226}),
        Translucent(Glowing("Flame", "flame.jpg"), 25),
        WithMaps(Material("Wrapping", {235, 235, 235}), {{TextureMap, 100, "gift.jpg"}}),
        Material("Marble", {226, 222, 218}, {200, 200, 200}, 30),
        Translucent(WithMaps(Material("BalloonRose", {240, 90, 140}, white, 60), {{ReflectionMap, 40, "envmap.jpg"}}), 18),
        Translucent(WithMaps(Material("BalloonGold", {240, 190, 70}, white, 60), {{ReflectionMap, 40, "envmap.jpg"}}), 18),
        Translucent(WithMaps(Material("BalloonPearl", {230, 225, 240}, white, 60), {{ReflectionMap, 40, "envmap.jpg"}}), 18),
        Material("String", {220, 220, 220}),
        Material("Wood", {96, 70, 52}),
        Glowing("Lamp", "flame.jpg"),
    };

    // Opaque meshes are drawn in the reverse of their order here: the orb, which blends with what
    // lies behind it, comes first so that it is drawn after them; the sky and the ground come
    // late, where the depth test spares most of their pixels.
    s.meshes.push_back(CentredMesh(content::SphereObject, Ellipsoid(OrbCentre, {34, 34, 34}, 40, 24, true), "Orb"));
    Geometry heart = Heart(74, 26, 64, 10);
    heart.Translate(HeartCentre);
    s.meshes.push_back(CentredMesh(content::HeartObject, heart, "HeartRed"));
    s.meshes.push_back(CentredMesh("Sky", SkyDome(), "Sky"));
    s.meshes.push_back(CentredMesh("Patio", GroundRing(0, 520, 0, 6, 1040), "Patio"));
    s.meshes.push_back(CentredMesh("Lawn", GroundRing(520, 4400, 0, 8, 220), "Lawn"));
    s.meshes.push_back(CentredMesh("Table", Tablecloth(), "Cloth"));
    s.meshes.push_back(CentredMesh("CakeStand", CakeStand(), "Silver"));
    s.meshes.push_back(CentredMesh("Cake", CakeTiers(), "Icing"));
    s.meshes.push_back(CentredMesh("Piping", Piping(), "Pearl"));
    s.meshes.push_back(CentredMesh("Candles", Candles(), "Wax"));
    s.meshes.push_back(CentredMesh("Gifts", Gifts(), "Wrapping"));
    s.meshes.push_back(CentredMesh("Pedestal", Pedestal(), "Marble"));
    s.meshes.push_back(CentredMesh("Strings", BalloonStrings(), "String"));
    s.meshes.push_back(CentredMesh("Posts", Posts(), "Wood"));
    s.meshes.push_back(CentredMesh("Lamps", Lamps(), "Lamp"));
    // Translucent meshes follow the opaque ones in this order.
    s.meshes.push_back(CentredMesh("Flames", Flames(), "Flame"));
    s.meshes.push_back(CentredMesh("BalloonsRose", BalloonShapes(0), "BalloonRose"));
    s.meshes.push_back(CentredMesh("BalloonsGold", BalloonShapes(1), "BalloonGold"));
    s.meshes.push_back(CentredMesh("BalloonsPearl", BalloonShapes(2), "BalloonPearl"));
    s.meshes.push_back(CentredMesh(content::TextObject, TitleText(fonts), "Lettering"));

    s.lights = {
        PointLight("Sun", SunPosition, {1.0f, 0.74f, 0.5f}, 1.0f),
        PointLight("SkyFill", {1400, 1800, 1200}, {0.32f, 0.38f, 0.62f}, 1.0f),
        // Stored cone angles are read as 1/180 of a radian: 95 and 150 make 0.53 and 0.83.
        SpotLight("CakeSpot", {-260, 760, -480}, {0, 190, 0}, 95, 150, {1.0f, 0.94f, 0.84f}, 0.8f),
        PointLight("Rose", {420, 260, -340}, {1.0f, 0.45f, 0.65f}, 0.45f),
        PointLight("Teal", {-460, 220, 320}, {0.3f, 0.8f, 0.9f}, 0.4f),
        PointLight("Rim", {0, 420, 900}, {0.9f, 0.8f, 1.0f}, 0.45f),
        // Lights the fronts of the title and the table from the resting camera's side.
        PointLight("Front", {120, 420, -1100}, {1.0f, 0.9f, 0.8f}, 0.55f),
    };
    s.cameras = {{"Camera01", RestPosition, RestTarget, CameraLens}};
    FlightPaths(s.paths);
    RocketPaths(s.paths);
    return s;
}

}  // namespace datagen
