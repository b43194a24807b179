#include "tools/datagen/text3d.h"

#include <GL/glu.h>

#include <cmath>
#include <stdexcept>

#include "tools/datagen/fonthandle.h"
#include FT_OUTLINE_H

namespace datagen {
namespace {

using Contour = std::vector<Vec2>;

// Curves become this many straight pieces.
constexpr int CurveSteps = 6;

struct OutlineReader {
    std::vector<Contour> contours;
    Vec2 last;
    float scale;
    float offsetX;

    Vec2 Point(const FT_Vector* v) const { return {float(v->x) * scale + offsetX, float(v->y) * scale}; }
    void Add(Vec2 p) {
        // Repeated points would give the sides zero-length edges.
        const Vec2 q = contours.back().empty() ? Vec2{1e30f, 1e30f} : contours.back().back();
        if (std::fabs(p.u - q.u) > 1e-4f || std::fabs(p.v - q.v) > 1e-4f) contours.back().push_back(p);
        last = p;
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* r = static_cast<OutlineReader*>(user);
    r->contours.emplace_back();
    r->Add(r->Point(to));
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* r = static_cast<OutlineReader*>(user);
    r->Add(r->Point(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* r = static_cast<OutlineReader*>(user);
    const Vec2 p0 = r->last, p1 = r->Point(control), p2 = r->Point(to);
    for (int i = 1; i <= CurveSteps; ++i) {
        const float t = float(i) / CurveSteps, s = 1 - t;
        r->Add({s * s * p0.u + 2 * s * t * p1.u + t * t * p2.u, s * s * p0.v + 2 * s * t * p1.v + t * t * p2.v});
    }
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* r = static_cast<OutlineReader*>(user);
    const Vec2 p0 = r->last, p1 = r->Point(c1), p2 = r->Point(c2), p3 = r->Point(to);
    for (int i = 1; i <= CurveSteps; ++i) {
        const float t = float(i) / CurveSteps, s = 1 - t;
        const float a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        r->Add({a * p0.u + b * p1.u + c * p2.u + d * p3.u, a * p0.v + b * p1.v + c * p2.v + d * p3.v});
    }
    return 0;
}

// The flattened outlines of a line of text; the em is `height` units.
std::vector<Contour> TextOutlines(const Font& font, const std::string& text, float height) {
    FT_Face face = font.Get().face;
    OutlineReader reader;
    reader.scale = height / float(face->units_per_EM);
    float pen = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) continue;
        reader.offsetX = pen;
        const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &reader);
        pen += float(face->glyph->advance.x) * reader.scale;
    }
    // Contours close on their first point; that point is not repeated.
    for (Contour& contour : reader.contours)
        while (contour.size() > 1 && std::fabs(contour.back().u - contour.front().u) < 1e-4f &&
               std::fabs(contour.back().v - contour.front().v) < 1e-4f)
            contour.pop_back();
    for (Contour& contour : reader.contours)
        for (Vec2& p : contour) p.u -= pen / 2;
    return reader.contours;
}

// Triangles of the region inside the contours (non-zero winding), as GLU's tessellator cuts it.
struct Tessellation {
    std::vector<Vec2> points;
    std::vector<std::uint32_t> indices;
    GLenum error = 0;
};

void APIENTRY OnVertex(void* vertex, void* user) {
    static_cast<Tessellation*>(user)->indices.push_back(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(vertex)));
}

void APIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
    auto* t = static_cast<Tessellation*>(user);
    t->points.push_back({float(coords[0]), float(coords[1])});
    *out = reinterpret_cast<void*>(static_cast<std::uintptr_t>(t->points.size() - 1));
}

// Only independent triangles: an edge-flag callback keeps GLU from making fans and strips.
void APIENTRY OnEdgeFlag(GLboolean, void*) {}

// Recorded, not thrown: the tessellator is C code.
void APIENTRY OnError(GLenum error, void* user) { static_cast<Tessellation*>(user)->error = error; }

Tessellation Tessellate(const std::vector<Contour>& contours) {
    Tessellation t;
    for (const Contour& c : contours) t.points.insert(t.points.end(), c.begin(), c.end());
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(APIENTRY*)()>(OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(APIENTRY*)()>(OnCombine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(APIENTRY*)()>(OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(APIENTRY*)()>(OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    std::vector<GLdouble> coords(t.points.size() * 3);
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        coords[i * 3] = t.points[i].u;
        coords[i * 3 + 1] = t.points[i].v;
        coords[i * 3 + 2] = 0;
    }
    gluTessBeginPolygon(tess, &t);
    std::size_t next = 0;
    for (const Contour& c : contours) {
        gluTessBeginContour(tess);
        for (std::size_t i = 0; i < c.size(); ++i, ++next)
            gluTessVertex(tess, &coords[next * 3], reinterpret_cast<void*>(static_cast<std::uintptr_t>(next)));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (t.error != 0) throw std::runtime_error(reinterpret_cast<const char*>(gluErrorString(t.error)));
    return t;
}

// Side walls share vertices along a contour where it bends by less than this (smooth curves)
// and split them at sharper corners.
const float SmoothCorner = std::cos(35.0f * Pi / 180.0f);

// TrueType outer contours run clockwise in x and y and holes the other way round, so the filled
// side is always on the right of an edge and each wall faces to its left.
void AddSides(Geometry& g, const Contour& c, float depth, float height) {
    const std::size_t n = c.size();
    const auto direction = [&](std::size_t i) {
        const Vec2 a = c[i], b = c[(i + 1) % n];
        return Vec3{b.u - a.u, b.v - a.v, 0}.Normalized();
    };
    // Per point: the vertex pair ending the previous edge and the pair starting the next.
    std::vector<std::array<std::uint16_t, 2>> ending(n), starting(n);
    float along = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p{c[i].u, c[i].v, 0};
        const auto pair = [&] {
            return std::array<std::uint16_t, 2>{g.AddVertex(p, {along / height, 0}),
                                                g.AddVertex(p + Vec3{0, 0, depth}, {along / height, 1})};
        };
        ending[i] = pair();
        starting[i] = Vec3::Dot(direction((i + n - 1) % n), direction(i)) >= SmoothCorner ? ending[i] : pair();
        along += (Vec3{c[(i + 1) % n].u, c[(i + 1) % n].v, 0} - p).Length();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = starting[i], b = ending[(i + 1) % n];
        // a[0], b[0] on the front; a[1], b[1] on the back.
        g.triangles.push_back({a[0], a[1], b[0]});
        g.triangles.push_back({b[0], a[1], b[1]});
    }
}

}  // namespace

Geometry ExtrudedText(const Font& font, const std::string& text, float height, float depth) {
    const std::vector<Contour> contours = TextOutlines(font, text, height);
    const Tessellation t = Tessellate(contours);
    Geometry g;
    // Front (z = 0, facing -z) and back caps; GLU gives counter-clockwise triangles seen from +z.
    const float ascender = height * 0.8f;
    for (int side = 0; side < 2; ++side) {
        const std::uint16_t base = static_cast<std::uint16_t>(g.positions.size());
        for (const Vec2& p : t.points)
            g.AddVertex({p.u, p.v, side == 0 ? 0 : depth}, {p.u / height, (ascender - p.v) / height});
        for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
            const Vec2 p = t.points[t.indices[i]], q = t.points[t.indices[i + 1]], r = t.points[t.indices[i + 2]];
            // Clockwise in x and y faces -z (the front); the back cap turns the other way.
            const bool clockwise = (q.u - p.u) * (r.v - p.v) - (q.v - p.v) * (r.u - p.u) < 0;
            auto a = static_cast<std::uint16_t>(base + t.indices[i]);
            auto b = static_cast<std::uint16_t>(base + t.indices[i + 1]);
            const auto c = static_cast<std::uint16_t>(base + t.indices[i + 2]);
            if (clockwise != (side == 0)) std::swap(a, b);
            g.triangles.push_back({a, b, c});
        }
    }
    for (const Contour& c : contours) AddSides(g, c, depth, height);
    return g;
}

}  // namespace datagen
