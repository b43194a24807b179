// Catmull-Rom evaluation and arc-length reparameterisation.
#include "headers/3deng_dx8/splinepath.h"

#include <cmath>
#include <iterator>

namespace {

// One coordinate of the segment from p1 to p2. At f = 0 only d is left, giving p1; at f = 1 the
// terms add up to 2 * p2, halved to p2. The outer points p0 and p3 only shape the bend between.
float CatmullRom(float p0, float p1, float p2, float p3, float f) {
    const float f2 = f * f;
    const float f3 = f2 * f;
    const float a = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    const float b = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    const float c = -p0 + p2;
    const float d = 2.0f * p1;
    return 0.5f * (a * f3 + b * f2 + c * f + d);
}

float Distance(const Vector3& a, const Vector3& b) { return Vector3::Subtract(a, b).Length(); }

}  // namespace

void Curve::AddPoint(const Vector3& point) {
    points.push_back(point);
    // The distances are shares of the total length, so one new point makes every entry stale.
    // ArcToParameter rebuilds an empty table on its next call.
    arcTable.clear();
}

// Samples the curve evenly in t and adds up the straight distances between samples. Two points
// give 30 samples, 1/29 apart. Constant speed is on afterwards, whatever it was before.
void Curve::BuildArcLengthTable() {
    const int n = SegmentCount() * SamplesPerSegment;
    if (n < 2) {
        arcTable.clear();
        constantSpeed = true;
        return;
    }
    // Evaluate must give the raw curve while sampling; with the flag on it would look up the very
    // table being filled.
    constantSpeed = false;
    arcTable.assign(n, ArcEntry{0, 0});
    const float step = 1.0f / static_cast<float>(n - 1);
    Vector3 previous;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * step;
        const Vector3 p = Evaluate(t);
        arcTable[i].t = t;
        arcTable[i].s = i == 0 ? 0.0f : arcTable[i - 1].s + Distance(p, previous);
        previous = p;
    }
    const float total = arcTable[n - 1].s;
    if (total > 0.0f) {
        const float inverse = 1.0f / total;
        // Running lengths of 0, 2 and 8 become 0, 0.25 and 1.
        for (auto& e : arcTable) e.s *= inverse;
    } else {
        // Every point coincides: no length to share out, so distance follows the parameter.
        for (auto& e : arcTable) e.s = e.t;
    }
    constantSpeed = true;
}

// Needs a table that is not empty. With s = 0, 0.25, 1 and u = 0.5, the middle entry is too small,
// so the search moves to index 2 and stops there.
int Curve::FindArcEntry(float u) const {
    int lo = 0;
    int hi = static_cast<int>(arcTable.size()) - 1;
    for (;;) {
        const int mid = lo + ((hi - lo) >> 1);
        if (arcTable[mid].s == u || lo >= hi) return mid;
        if (u < arcTable[mid].s)
            hi = mid;
        else
            lo = mid + 1;
    }
}

float Curve::ArcToParameter(float u) {
    if (arcTable.empty()) BuildArcLengthTable();
    if (arcTable.empty()) return u;
    const int k = FindArcEntry(u);
    const ArcEntry& e = arcTable[k];
    // Covers a direct hit and a u beyond the last entry, and keeps the divisor below from being
    // zero.
    if (e.s - u < 1e-8f) return e.t;
    if (k == 0) return arcTable[0].t;
    const ArcEntry& p = arcTable[k - 1];
    // Between (t 0.5, s 0.25) and (t 1, s 1), u = 0.5 lies a third of the way along, giving t of
    // about 0.667.
    return p.t + (u - p.s) / (e.s - p.s) * (e.t - p.t);
}

Vector3 SplinePath::Evaluate(float t) {
    const int count = PointCount();
    if (count < 2) return Vector3();
    if (constantSpeed) t = ArcToParameter(t);

    // With five points and t = 0.6, v is 2.4: segment 2, 0.4 of the way along.
    const float v = static_cast<float>(count - 1) * t;
    // The range is checked on the float, before any conversion to an integer: before the start
    // (t < 0, or not a number) the path stays at its first point, from the end on at its last.
    int i = 0;
    float f = 0.0f;
    if (v >= static_cast<float>(SegmentCount())) {
        // The end is the last segment at f = 1, because a segment starting at the last point would
        // have no p2.
        i = SegmentCount() - 1;
        f = 1.0f;
    } else if (v >= 0.0f) {
        i = static_cast<int>(v);
        f = v - std::floor(v);
    }

    auto p1 = std::next(points.begin(), i);
    auto p2 = std::next(p1);
    // The first and last segments have no outer neighbour, so their own end point stands in for
    // it.
    auto p0 = i == 0 ? p1 : std::prev(p1);
    auto p3 = i == count - 2 ? p2 : std::next(p2);
    return {CatmullRom(p0->x, p1->x, p2->x, p3->x, f), CatmullRom(p0->y, p1->y, p2->y, p3->y, f),
            CatmullRom(p0->z, p1->z, p2->z, p3->z, f)};
}
