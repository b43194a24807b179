// Triangle meshes for the content generator, built in the engine's frame: y up, left-handed,
// a front face's (b - a) x (c - a) pointing out of the surface. The 3DS writer converts them to
// the file's frame. Builders for the shapes the scenes are made of: surfaces of revolution,
// tori, boxes, quads, a heart.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace datagen {

constexpr float Pi = 3.14159265358979f;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const { return *this * (1.0f / Length()); }
    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
};

struct Vec2 {
    float u = 0, v = 0;
};

// v = 0 is the top row of the picture, as the engine samples it.
struct Geometry {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    std::vector<std::array<std::uint16_t, 3>> triangles;

    std::uint16_t AddVertex(const Vec3& p, Vec2 uv = {});
    void Append(const Geometry& other);
    void Transform(const std::function<Vec3(const Vec3&)>& f);
    void Translate(const Vec3& offset);
    // Shown from the other side (a dome seen from inside).
    void FlipFaces();
    Vec3 BoundsCentre() const;
};

// A point of a profile turned about the y axis: distance from the axis, height, texture v.
struct ProfilePoint {
    float radius, height, v;
};

// Turns a profile about the y axis in `segments` steps; u runs 0..uRepeat once round. The
// outside is on the left when walking the profile from the axis at the top downwards (a solid
// is profiled top centre, out, down, back in). Points on the axis share one vertex and the seam
// shares its vertices (smooth normals all round) unless withSeam, which textures need.
Geometry Lathe(const std::vector<ProfilePoint>& profile, int segments, float uRepeat = 1, bool withSeam = true);
// A closed, smooth ellipsoid about `centre`; radii along x, y and z.
Geometry Ellipsoid(const Vec3& centre, const Vec3& radii, int segments, int rings, bool withSeam = false);
// A ring about the y axis through `centre`.
Geometry Torus(const Vec3& centre, float major, float minor, int around, int tube);
// An axis-aligned box, each face with its own vertices and texture 0..1.
Geometry Box(const Vec3& minimum, const Vec3& maximum);
// A quad of corners a, b, c, d (clockwise as seen from its front), texture 0..1 from a.
Geometry Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
// A rounded heart standing in the xy plane, `width` across, thickness along z, centred on the
// origin.
Geometry Heart(float width, float thickness, int around, int across);
// Rotation of a point about the x or the z axis.
Vec3 RotateX(const Vec3& p, float angle);
Vec3 RotateZ(const Vec3& p, float angle);

}  // namespace datagen
