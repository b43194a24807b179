// A left-handed look-at camera with field of view and clip distances, optionally following paths
// for its position and its target over a time window. Depends on the spline paths and math types.
#pragma once

#include <cstdint>
#include <string>

#include "headers/3deng_dx8/mathtypes.h"

class Curve;

// The Direct3D left-handed look-at view matrix.
Matrix4 LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up);

class Camera {
public:
    struct ClipPlanes {
        float nearPlane, farPlane;
    };

    void SetLookAt(const Vector3& position_, const Vector3& target_, const Vector3& up_);
    void SetPosition(const Vector3& p) { position = p; }
    void SetTarget(const Vector3& t) { target = t; }
    // The paths stay with their owner (the scene); either may be none.
    void SetPaths(Curve* positionPath_, Curve* targetPath_, std::uint32_t startMs_, std::uint32_t endMs_);
    // Moves position and target along the paths; the view is not updated.
    void Animate(std::uint32_t timeMs, bool loop);
    void UpdateView() { view = LookAtLH(position, target, up); }
    const Matrix4& GetView() const { return view; }
    ClipPlanes GetClipPlanes() const { return {nearPlane, farPlane}; }

    Vector3 position{0, 0, 0};
    Vector3 target{0, 0, 5};
    Vector3 up{0, 1, 0};
    float fov = 0.7853982f;
    float nearPlane = 1.0f;
    float farPlane = 10000.0f;
    Curve* positionPath = nullptr;
    Curve* targetPath = nullptr;
    std::uint32_t startMs = 0, endMs = 0;
    std::string name;

private:
    Matrix4 view;
};
