// Paths through control points: the abstract Curve with its arc-length table for constant-speed
// travel, and SplinePath, a uniform Catmull-Rom spline through every point. Cameras, targets and
// particle emitters follow them; the 3DS loader builds them from faceless path objects.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "headers/3deng_dx8/mathtypes.h"

class Curve {
public:
    static constexpr int SamplesPerSegment = 30;

    struct ArcEntry {
        float t;
        float s;
    };

    Curve() = default;
    virtual ~Curve() = default;

    virtual void AddPoint(const Vector3& point);
    virtual int SegmentCount() const = 0;
    virtual void SetConstantSpeed(bool flag) { constantSpeed = flag; }
    virtual Vector3 Evaluate(float t) = 0;

    void BuildArcLengthTable();
    // The curve parameter at which the fraction u of the total length is reached.
    float ArcToParameter(float u);
    // Lowest entry index k with s_k >= u (the last index when u is above every entry).
    int FindArcEntry(float u) const;

    const std::list<Vector3>& Points() const { return points; }
    int PointCount() const { return static_cast<int>(points.size()); }
    bool ConstantSpeed() const { return constantSpeed; }
    const std::vector<ArcEntry>& ArcTable() const { return arcTable; }

    std::string name;

protected:
    std::list<Vector3> points;
    std::vector<ArcEntry> arcTable;  // empty until built and after every AddPoint
    bool constantSpeed = false;
};

class SplinePath : public Curve {
public:
    int SegmentCount() const override { return PointCount() - 1; }
    Vector3 Evaluate(float t) override;
};
