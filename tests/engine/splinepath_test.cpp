#include "headers/3deng_dx8/splinepath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SplinePath MakePath(std::initializer_list<Vector3> points) {
    SplinePath path;
    for (const auto& p : points) path.AddPoint(p);
    return path;
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(SplinePath, PassesThroughItsEnds) {
    SplinePath path = MakePath({{0, 0, 0}, {1, 2, 0}, {4, 2, 1}, {5, 0, -3}});
    struct Case {
        float t;
        Vector3 expected;
    } cases[] = {
        {0.0f, {0, 0, 0}},
        {1.0f / 3.0f, {1, 2, 0}},
        {1.0f, {5, 0, -3}},
        {1.5f, {5, 0, -3}},  // beyond the end: the last point
        {-0.5f, {0, 0, 0}},  // before the start: the first point
        {1e30f, {5, 0, -3}},  // far beyond any integer segment index
        {INFINITY, {5, 0, -3}},
        {-INFINITY, {0, 0, 0}},
        {NAN, {0, 0, 0}},
    };
    for (const auto& c : cases) ExpectNear(path.Evaluate(c.t), c.expected);
}

TEST(SplinePath, TwoAndThreePoints) {
    SplinePath two = MakePath({{0, 0, 0}, {2, 4, 6}});
    ExpectNear(two.Evaluate(0.5f), {1, 2, 3});
    // The repeated end points give the Catmull-Rom ease: a quarter in is not a quarter along.
    EXPECT_LT(two.Evaluate(0.25f).x, 0.5f);

    SplinePath three = MakePath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ExpectNear(three.Evaluate(0.5f), {1, 0, 0});

    SplinePath one = MakePath({{3, 3, 3}});
    ExpectNear(one.Evaluate(0.3f), {0, 0, 0});
}

TEST(SplinePath, ConstantSpeedEvensOutUnequalSegments) {
    SplinePath path = MakePath({{0, 0, 0}, {6, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // Raw parameter: each third of it covers one segment, whatever its length.
    EXPECT_NEAR(path.Evaluate(0.5f).x, 7.75f, 1e-5f);

    path.SetConstantSpeed(true);
    // Equal steps of the argument cover equal distances along the curve.
    Vector3 previous = path.Evaluate(0.0f);
    float first = 0;
    for (int i = 1; i <= 20; ++i) {
        const Vector3 p = path.Evaluate(i / 20.0f);
        const float step = Vector3::Subtract(p, previous).Length();
        if (i == 1) first = step;
        EXPECT_NEAR(step, first, 0.01f * first) << "step " << i;
        previous = p;
    }
    ExpectNear(path.Evaluate(1.0f), {20, 0, 0}, 1e-4f);
    ExpectNear(path.Evaluate(1e30f), {20, 0, 0}, 1e-4f);
    ExpectNear(path.Evaluate(NAN), {0, 0, 0});
    EXPECT_EQ(path.ArcTable().size(), 3u * Curve::SamplesPerSegment);
}

TEST(SplinePath, AddPointRebuildsTheTable) {
    SplinePath path = MakePath({{0, 0, 0}, {1, 0, 0}});
    path.SetConstantSpeed(true);
    path.Evaluate(0.5f);
    EXPECT_EQ(path.ArcTable().size(), 30u);
    path.AddPoint({2, 0, 0});
    EXPECT_TRUE(path.ArcTable().empty());
    path.Evaluate(0.5f);
    EXPECT_EQ(path.ArcTable().size(), 60u);
    EXPECT_TRUE(path.ConstantSpeed());
}

TEST(SplinePath, ArcSearchAndDegeneratePaths) {
    SplinePath path = MakePath({{0, 0, 0}, {1, 0, 0}});
    path.BuildArcLengthTable();
    EXPECT_TRUE(path.ConstantSpeed());
    EXPECT_EQ(path.FindArcEntry(-1.0f), 0);
    EXPECT_EQ(path.FindArcEntry(2.0f), 29);
    EXPECT_EQ(path.ArcToParameter(0.0f), 0.0f);
    EXPECT_EQ(path.ArcToParameter(1.0f), path.ArcTable().back().t);

    // All points coincide: no fault, finite values.
    SplinePath still = MakePath({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    still.SetConstantSpeed(true);
    const Vector3 p = still.Evaluate(0.4f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    ExpectNear(p, {1, 1, 1});
}

}  // namespace
