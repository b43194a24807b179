/*
 * Builds indexed triangle meshes from formulas. Geometry keeps positions and uvs in step, one of
 * each per vertex, and triangles refer to both by one 16-bit index, so code that adds or drops
 * vertices must treat the two lists alike. Ellipsoid and Torus compute a profile, have Lathe turn
 * it about the y axis at the origin, then move the result into place. Box joins quads through
 * Append, while Heart lays its own rows of vertices. The order of a triangle's corners decides
 * which side is its front.
 */
#include "tools/datagen/geometry.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace datagen {

// The limit is tested before anything is stored: the 65535th vertex still fits and gets index
// 65534, the next one throws.
std::uint16_t Geometry::AddVertex(const Vec3& p, Vec2 uv) {
    // The scene format counts vertices in 16 bits.
    if (positions.size() >= 0xFFFF) throw std::length_error("more vertices than one 3DS mesh holds");
    positions.push_back(p);
    uvs.push_back(uv);
    return static_cast<std::uint16_t>(positions.size() - 1);
}

void Geometry::Append(const Geometry& other) {
    const std::size_t base = positions.size();
    // Tested before the first insert, so a mesh that would grow too large throws and stays as it
    // was.
    if (base + other.positions.size() > 0xFFFF) throw std::length_error("more vertices than one 3DS mesh holds");
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (auto t : other.triangles) {
        // t is a copy, so the other mesh keeps its own numbering. With 100 vertices already here,
        // its triangle 0, 1, 2 becomes 100, 101, 102.
        for (auto& i : t) i = static_cast<std::uint16_t>(i + base);
        triangles.push_back(t);
    }
}

// Corner order is left alone, so a function that mirrors the mesh turns its faces inside out and
// calls for FlipFaces as well.
void Geometry::Transform(const std::function<Vec3(const Vec3&)>& f) {
    for (Vec3& p : positions) p = f(p);
}

void Geometry::Translate(const Vec3& offset) {
    for (Vec3& p : positions) p = p + offset;
}

void Geometry::FlipFaces() {
    for (auto& t : triangles) std::swap(t[1], t[2]);
}

// The middle of the bounding box, not the average of the vertices, so densely meshed parts do not
// pull it. An empty mesh gives the origin, because the two starting extremes cancel out.
Vec3 Geometry::BoundsCentre() const {
    const float big = std::numeric_limits<float>::max();
    Vec3 lo{big, big, big}, hi{-big, -big, -big};
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return (lo + hi) * 0.5f;
}

Geometry Lathe(const std::vector<ProfilePoint>& profile, int segments, float uRepeat, bool withSeam) {
    Geometry g;
    // With a seam, 4 segments make 5 columns: the last lies where the first does but carries u =
    // uRepeat instead of 0, so the texture does not run backwards across the final segment.
    const int columns = withSeam ? segments + 1 : segments;
    // Vertex index of profile point i at column j.
    std::vector<std::vector<std::uint16_t>> index(profile.size());
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        // The comparison is exact, so a radius that is merely close to 0 still gets a full ring of
        // vertices. With a seam, even axis points keep one vertex per column, each with its own u.
        const bool onAxis = p.radius == 0 && !withSeam;
        for (int j = 0; j < columns; ++j) {
            if (onAxis && j > 0) {
                // Repeating the shared index fills the row, so the triangle loop can address all
                // rows by column alike.
                index[i].push_back(index[i][0]);
                continue;
            }
            const float a = 2 * Pi * float(j) / float(segments);
            index[i].push_back(g.AddVertex({p.radius * std::cos(a), p.height, p.radius * std::sin(a)},
                                           {uRepeat * float(j) / float(segments), p.v}));
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            // Without a seam the last segment wraps round to column 0.
            const int k = withSeam ? j + 1 : (j + 1) % segments;
            // a and b lie on the upper ring, c and d below them. If the upper ring is on the axis,
            // a and b coincide; if the lower one is, c and d do.
            const std::uint16_t a = index[i][j], b = index[i][k], c = index[i + 1][j], d = index[i + 1][k];
            // A ring on the axis would give triangles of no area.
            if (profile[i].radius != 0) g.triangles.push_back({a, b, c});
            if (profile[i + 1].radius != 0) g.triangles.push_back({b, d, c});
        }
    }
    return g;
}

// Turns a half circle, from the top pole to the bottom one, into a unit sphere and then stretches
// it. It takes at least 2 rings to get a surface, since with 1 both profile points lie on the
// axis.
Geometry Ellipsoid(const Vec3& centre, const Vec3& radii, int segments, int rings, bool withSeam) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = Pi * float(i) / float(rings);
        profile.push_back({std::sin(t), std::cos(t), float(i) / float(rings)});
    }
    // Points that should sit exactly on the axis.
    profile.front().radius = profile.back().radius = 0;
    Geometry g = Lathe(profile, segments, 1, withSeam);
    g.Transform([&](const Vec3& p) { return Vec3{p.x * radii.x, p.y * radii.y, p.z * radii.z} + centre; });
    return g;
}

Geometry Torus(const Vec3& centre, float major, float minor, int around, int tube) {
    std::vector<ProfilePoint> profile;
    // Round the tube starting at its top, outwards first, so the outside is on the left.
    for (int i = 0; i < tube; ++i) {
        const float t = 2 * Pi * float(i) / float(tube);
        profile.push_back({major + minor * std::sin(t), minor * std::cos(t), float(i) / float(tube)});
    }
    // Lathe joins neighbouring profile points and does not close the loop itself, so the first
    // point is repeated to get the last band of the tube.
    profile.push_back(profile.front());
    Geometry g = Lathe(profile, around, 1, false);
    // Close the tube: the last ring repeats the first; fold its vertices onto the first ring's.
    const std::size_t ring = static_cast<std::size_t>(around);
    // Index of the first repeated vertex. With 8 points round the tube and 48 columns it is 384,
    // and index 400 folds to 16. This relies on full rings: a profile radius of exactly 0 would
    // give that ring a single vertex and shift the count.
    const std::size_t last = static_cast<std::size_t>(tube) * ring;
    for (auto& t : g.triangles)
        for (auto& i : t)
            if (i >= last) i = static_cast<std::uint16_t>(i - last);
    // The folded vertices are no longer referred to and sit at the end, so cutting them off leaves
    // the other indices valid.
    g.positions.resize(last);
    g.uvs.resize(last);
    g.Translate(centre);
    return g;
}

// Split along the diagonal from a to c; both triangles keep the corner order of the quad.
Geometry Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    Geometry g;
    const auto ia = g.AddVertex(a, {0, 0}), ib = g.AddVertex(b, {1, 0}), ic = g.AddVertex(c, {1, 1}),
               id = g.AddVertex(d, {0, 1});
    g.triangles.push_back({ia, ib, ic});
    g.triangles.push_back({ia, ic, id});
    return g;
}

// Expects lo below hi on each axis; exchanging the two on one axis would turn the faces inside
// out.
Geometry Box(const Vec3& lo, const Vec3& hi) {
    Geometry g;
    // Each face as seen from outside: top-left, top-right, bottom-right, bottom-left.
    g.Append(Quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}));  // -z
    g.Append(Quad({hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}));  // +z
    g.Append(Quad({lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}));  // -x
    g.Append(Quad({hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}));  // +x
    g.Append(Quad({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}));  // +y
    g.Append(Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}));  // -y
    return g;
}

Geometry Heart(float width, float thickness, int around, int across) {
    Geometry g;
    // The classic heart curve, 32 units across, swept as a lens: full thickness in the middle,
    // none at the rim. Row 0 and the last row are the rim; they share the outline.
    const float scale = width / 32.0f;
    std::vector<std::uint16_t> rim;
    for (int j = 0; j < around; ++j) {
        const float t = 2 * Pi * float(j) / float(around);
        const float s = std::sin(t);
        const float x = 16 * s * s * s;
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve's y runs from -17 to about 12, so adding 2.5 centres it on 0. Texture
        // coordinates stay at their default.
        rim.push_back(g.AddVertex({x * scale, (y + 2.5f) * scale, 0}));
    }
    // Inner rows shrink the outline towards its middle while bulging out of the plane.
    std::vector<std::vector<std::uint16_t>> rows{rim};
    for (int side = 0; side < 2; ++side) {
        std::vector<std::vector<std::uint16_t>> half;
        for (int i = 1; i < across; ++i) {
            // A quarter circle from rim to pole: halfway, at 45 degrees, a row has 0.71 of the
            // outline's size and 0.71 of the half thickness. The step that would shrink to nothing
            // is left to the single pole vertex.
            const float a = 0.5f * Pi * float(i) / float(across);
            const float shrink = std::cos(a), bulge = std::sin(a) * 0.5f * thickness * (side == 0 ? -1.0f : 1.0f);
            std::vector<std::uint16_t> row;
            for (std::uint16_t r : rim) {
                const Vec3 p = g.positions[r];
                row.push_back(g.AddVertex({p.x * shrink, (p.y - 1.5f * scale) * shrink + 1.5f * scale, bulge}));
            }
            half.push_back(row);
        }
        const std::uint16_t pole = g.AddVertex({0, 1.5f * scale, (side == 0 ? -0.5f : 0.5f) * thickness});
        // Both halves start from the same rim vertices, which joins front and back without a gap.
        std::vector<std::vector<std::uint16_t>> strip{rim};
        strip.insert(strip.end(), half.begin(), half.end());
        for (std::size_t i = 0; i + 1 < strip.size(); ++i)
            for (int j = 0; j < around; ++j) {
                const int k = (j + 1) % around;
                std::array<std::uint16_t, 3> t1{strip[i][j], strip[i][k], strip[i + 1][j]};
                std::array<std::uint16_t, 3> t2{strip[i][k], strip[i + 1][k], strip[i + 1][j]};
                // The order above faces -z, which suits side 0; the other half needs it reversed
                // to face +z.
                if (side == 1) std::swap(t1[1], t1[2]), std::swap(t2[1], t2[2]);
                g.triangles.push_back(t1);
                g.triangles.push_back(t2);
            }
        // A fan closes the hole between the innermost row and the pole. When across is 1 there are
        // no inner rows and it starts at the rim itself.
        for (int j = 0; j < around; ++j) {
            const int k = (j + 1) % around;
            std::array<std::uint16_t, 3> t{strip.back()[j], strip.back()[k], pole};
            if (side == 1) std::swap(t[1], t[2]);
            g.triangles.push_back(t);
        }
    }
    return g;
}

// A positive angle turns +y towards +z.
Vec3 RotateX(const Vec3& p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

// A positive angle turns +x towards +y.
Vec3 RotateZ(const Vec3& p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

}  // namespace datagen
