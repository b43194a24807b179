// The closing scene: interlocked gold rings, a field of stars that light themselves, and the
// quad that carries the noise texture towards the camera.
#include "show/contentnames.h"
#include "tools/datagen/framing.h"
#include "tools/datagen/picture.h"
#include "tools/datagen/sceneparts.h"
#include "tools/datagen/scenes.h"

namespace datagen {

SceneDescription ClosingScene() {
    SceneDescription s;
    s.materials = {
        WithMaps(Material("Gold", {255, 186, 60}, {255, 240, 200}, 60), {{TextureMap, 100, "gold.jpg"}, {ReflectionMap, 70, "envmap.jpg"}}),
        Glowing("Stars", "stardot.png"),
        SelfLit(Material("Mist", {200, 190, 255}), 35),
    };

    // Two interlocked rings, 1.5 units across, pivot at their middle.
    Geometry rings = Torus({-0.2f, 0, 0}, 0.4f, 0.1f, 64, 20);
    Geometry second = Torus({0, 0, 0}, 0.4f, 0.1f, 64, 20);
    second.Transform([](const Vec3& p) { return RotateX(p, Pi / 2) + Vec3{0.2f, 0, 0}; });
    rings.Append(second);
    MeshDescription model{content::ModelObject, rings, "Gold", {0, 0, 0}};

    // Stars on quads facing the camera, spread through the view at 15 to 70 units.
    Geometry stars;
    const Projection view = SceneProjection();
    for (std::uint32_t i = 0; i < 420; ++i) {
        const float z = 15 + 55 * HashUnit(i, 61);
        const float distance = z - ClosingCameraZ;
        const float x = (HashUnit(i, 62) * 2 - 1) * view.HalfWidth(distance) * 1.05f;
        const float y = (HashUnit(i, 63) * 2 - 1) * view.HalfHeight(distance) * 1.05f;
        const float bright = HashUnit(i, 64);
        // 5 to 25 pixels across on a 600-pixel-high view, most of them small.
        const float size = 2 * view.HalfHeight(distance) * (5 + 20 * bright * bright * bright) / 600;
        const float h = size / 2;
        stars.Append(Quad({x - h, y + h, z}, {x + h, y + h, z}, {x + h, y - h, z}, {x - h, y - h, z}));
    }
    MeshDescription starfield{content::StarfieldObject, stars, "Stars", {0, 0, 0}};

    // Fills the view, with a margin, from z = 12 (where it starts to show) on; it flies in along z
    // about its own middle.
    const float h = view.HalfHeight(FlyPlaneFarZ - ClosingCameraZ) * 1.08f;
    const float w = view.HalfWidth(FlyPlaneFarZ - ClosingCameraZ) * 1.08f;
    MeshDescription plane{content::FlyPlaneObject, Quad({-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}), "Mist", {0, 0, 0}};

    s.meshes = {model, starfield, plane};
    return s;
}

}  // namespace datagen
