// Cameras: the look-at view and travel along paths.
#include "headers/3deng_dx8/camera.h"

#include <cmath>

#include "headers/3deng_dx8/splinepath.h"

Matrix4 LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up) {
    const Vector3 z = (target - eye).Normalized();
    const Vector3 x = Vector3::Cross(up, z).Normalized();
    const Vector3 y = Vector3::Cross(z, x);
    return Matrix4(x.x, y.x, z.x, 0,  //
                   x.y, y.y, z.y, 0,  //
                   x.z, y.z, z.z, 0,  //
                   -Vector3::Dot(x, eye), -Vector3::Dot(y, eye), -Vector3::Dot(z, eye), 1);
}

void Camera::SetLookAt(const Vector3& position_, const Vector3& target_, const Vector3& up_) {
    position = position_;
    target = target_;
    up = up_;
}

void Camera::SetPaths(Curve* positionPath_, Curve* targetPath_, std::uint32_t startMs_, std::uint32_t endMs_) {
    positionPath = positionPath_;
    targetPath = targetPath_;
    startMs = startMs_;
    endMs = endMs_;
}

void Camera::Animate(std::uint32_t timeMs, bool loop) {
    if (!loop && (timeMs < startMs || timeMs >= endMs)) return;
    // The differences are unsigned: a time before the window wraps round. An empty window has
    // only its start (rather than 0 / 0).
    const std::uint32_t length = endMs - startMs;
    float t = length ? float(timeMs - startMs) / float(length) : 0.0f;
    if (loop)
        t = std::fmod(t, 1.0f);
    else
        t = Clamp(t, 0.0f, 1.0f);
    if (positionPath) position = positionPath->Evaluate(t);
    if (targetPath) target = targetPath->Evaluate(t);
}
