// The light family: directional, point, spot and target-spot lights, each applied one to one as a
// device light and able to draw a marker of itself. Every kind offers the same operations and
// ignores those that make no sense for it. Depends on the render interface and the math types.
#pragma once

#include <string>

#include "headers/3deng_dx8/mathtypes.h"

// Models lights as stored values plus separate matrices that collect their movement; the two are
// combined only when a world value is needed. Code can work through a Light pointer without
// knowing the kind, because the base class answers the calls that a kind does not override.
// Setters and transform calls change only the object, so the device sees them at the next Apply,
// in the slot whose index the caller passes. Spot lights build on point lights, and target spots
// replace the free direction by one computed from two points.
class Engine;

class Light {
public:
    // The numbers equal those of D3DLIGHTTYPE, though Apply names the Direct3D constants itself.
    enum Type { Point = 1, Spot = 2, Directional = 3 };

    // Virtual so that an owner can delete any kind through a Light pointer.
    virtual ~Light() = default;

    // Ignored calls: a setter does nothing, a getter gives 0 or (0, 0, 0).
    virtual void SetPosition(const Vector3&) {}
    virtual void SetDirection(const Vector3&) {}
    virtual void SetColor(const ColorF& c) { colour = c; }
    // Apply scales diffuse and specular by this, while GetColor keeps returning the unscaled
    // colour: (1, 0.8, 0.2) at 0.5 is sent as (0.5, 0.4, 0.1).
    virtual void SetMultiplier(float m) { multiplier = m; }
    virtual void SetRange(float) {}
    virtual void SetAttenuation(float, float, float) {}
    // Only remembered for whoever asks; no Apply here passes it to the device.
    virtual void SetCastsShadows(bool on) { castsShadows = on; }
    virtual Vector3 GetPosition() { return {}; }
    virtual Vector3 GetDirection() { return {}; }
    virtual ColorF GetColor() { return colour; }
    virtual float GetMultiplier() { return multiplier; }
    virtual float GetRange() { return 0; }
    virtual float GetAttenuation(int) { return 0; }
    virtual bool CastsShadows() { return castsShadows; }
    virtual int GetType() = 0;
    virtual void SetCone(float, float) {}
    virtual float GetTheta() { return 0; }
    virtual float GetPhi() { return 0; }
    virtual void SetFalloff(float) {}
    virtual float GetFalloff() { return 0; }
    virtual void ResetPositionTransform() {}
    virtual void ResetPositionTranslation() {}
    virtual void ResetPositionRotation() {}
    virtual void ApplyPositionMatrix(const Matrix4&) {}
    virtual void TranslatePosition(float, float, float) {}
    virtual void RotatePositionAxis(const Vector3&, float) {}
    virtual void RotatePositionXYZ(float, float, float) {}
    virtual void ResetDirectionTransform() {}
    virtual void ResetDirectionRotation() {}
    virtual void ApplyDirectionMatrix(const Matrix4&) {}
    virtual void RotateDirectionAxis(const Vector3&, float) {}
    virtual void RotateDirectionXYZ(float, float, float) {}
    virtual void ResetTargetTransform() {}
    virtual void ResetTargetTranslation() {}
    virtual void ResetTargetRotation() {}
    virtual void ApplyTargetMatrix(const Matrix4&) {}
    virtual void TranslateTarget(float, float, float) {}
    virtual void RotateTargetAxis(const Vector3&, float) {}
    virtual void RotateTargetXYZ(float, float, float) {}
    // Sets device light `index` and enables it.
    virtual void Apply(unsigned index, Engine& engine) = 0;
    // The size is the edge length of the flare; directional lights ignore it because their arrow
    // has a fixed size.
    virtual void DrawMarker(Engine& engine, float size) = 0;

    std::string name;

protected:
    float multiplier = 1.0f;
    ColorF colour{1, 1, 1, 1};
    bool castsShadows = false;
};

// A single matrix collects both rotations and applied matrices, which is why the two direction
// resets do the same thing.
class DirectionalLight : public Light {
public:
    explicit DirectionalLight(const Vector3& direction_) : direction(direction_) {}

    // Replaces the stored vector but not directionMatrix, so earlier rotations also turn the new
    // direction until they are reset.
    void SetDirection(const Vector3& d) override { direction = d; }
    // The stored direction, untransformed.
    Vector3 GetPosition() override { return direction; }
    Vector3 GetDirection() override;
    int GetType() override { return Directional; }
    void ResetDirectionTransform() override { directionMatrix.SetIdentity(); }
    void ResetDirectionRotation() override { directionMatrix.SetIdentity(); }
    void ApplyDirectionMatrix(const Matrix4& x) override { directionMatrix.MultiplyInPlace(x); }
    void RotateDirectionAxis(const Vector3& axis, float angle) override { directionMatrix.RotateAxis(axis, angle); }
    void RotateDirectionXYZ(float ax, float ay, float az) override { directionMatrix.RotateXYZ(ax, ay, az); }
    void Apply(unsigned index, Engine& engine) override;
    void DrawMarker(Engine& engine, float size) override;

protected:
    Vector3 direction;
    Matrix4 directionMatrix;
};

// Movement is split over three matrices, so that rotation and translation can be reset
// independently; the stored position itself changes only through SetPosition.
class PointLight : public Light {
public:
    PointLight() = default;
    PointLight(const Vector3& position_, float range_, float constant, float linear, float quadratic)
        : position(position_), range(range_), attenuation{constant, linear, quadratic} {}

    // The matrices stay in force. To place the light exactly at p, call ResetPositionTransform as
    // well.
    void SetPosition(const Vector3& p) override { position = p; }
    void SetRange(float r) override { range = r; }
    void SetAttenuation(float constant, float linear, float quadratic) override;
    // World position: the stored position through GetPositionMatrix.
    Vector3 GetPosition() override;
    // The stored position, untransformed.
    Vector3 GetDirection() override { return position; }
    float GetRange() override { return range; }
    // Index 0 is the constant, 1 the linear and 2 the quadratic factor; any other index gives 0
    // instead of reading past the array.
    float GetAttenuation(int index) override { return index >= 0 && index < 3 ? attenuation[index] : 0; }
    int GetType() override { return Point; }
    // Clears all three matrices. It is the only reset that undoes ApplyPositionMatrix, as the two
    // below clear just their own matrix.
    void ResetPositionTransform() override;
    void ResetPositionTranslation() override { positionTranslation.SetIdentity(); }
    void ResetPositionRotation() override { positionRotation.SetIdentity(); }
    void ApplyPositionMatrix(const Matrix4& x) override { positionTransform.MultiplyInPlace(x); }
    void TranslatePosition(float x, float y, float z) override { positionTranslation.Translate(x, y, z); }
    void RotatePositionAxis(const Vector3& axis, float angle) override { positionRotation.RotateAxis(axis, angle); }
    void RotatePositionXYZ(float ax, float ay, float az) override { positionRotation.RotateXYZ(ax, ay, az); }
    void Apply(unsigned index, Engine& engine) override;
    void DrawMarker(Engine& engine, float size) override;
    // positionTransform x positionRotation x positionTranslation
    virtual Matrix4 GetPositionMatrix();

protected:
    Vector3 position{0, 100, 0};
    float range = 300;
    // Direct3D divides the light by constant + linear * d + quadratic * d * d. These defaults give
    // 1 at every distance, so brightness stays even up to the range; a linear factor of 0.01 would
    // halve it at d = 100.
    float attenuation[3] = {1, 0, 0};
    Matrix4 positionRotation, positionTranslation, positionTransform;
};

// The direction has a matrix of its own, so rotating the position carries the light around without
// turning its aim; the two must be rotated separately to swing it as a whole.
class SpotLight : public PointLight {
public:
    static constexpr float DefaultTheta = 0.6981317f;  // 40 degrees
    // Both angles span the full cone, so 45 degrees reaches 22.5 degrees to each side of the axis.
    static constexpr float DefaultPhi = 0.7853982f;    // 45 degrees

    SpotLight() = default;

    void SetDirection(const Vector3& d) override { direction = d; }
    Vector3 GetDirection() override;
    int GetType() override { return Spot; }
    // Theta is the inner, fully lit cone and phi the outer edge, in radians. Direct3D expects 0 <=
    // theta <= phi <= pi; the values are stored as given, so the caller has to keep that order.
    void SetCone(float theta_, float phi_) override;
    float GetTheta() override { return theta; }
    float GetPhi() override { return phi; }
    void SetFalloff(float f) override { falloff = f; }
    float GetFalloff() override { return falloff; }
    void ResetDirectionTransform() override { directionMatrix.SetIdentity(); }
    void ResetDirectionRotation() override { directionMatrix.SetIdentity(); }
    void ApplyDirectionMatrix(const Matrix4& x) override { directionMatrix.MultiplyInPlace(x); }
    void RotateDirectionAxis(const Vector3& axis, float angle) override { directionMatrix.RotateAxis(axis, angle); }
    void RotateDirectionXYZ(float ax, float ay, float az) override { directionMatrix.RotateXYZ(ax, ay, az); }
    void Apply(unsigned index, Engine& engine) override;

protected:
    Vector3 direction{0, -1, 0};
    Matrix4 directionMatrix;
    // The exponent of the fade between the inner and the outer cone; it has no effect inside
    // theta.
    float falloff = 1.0f;
    float theta = DefaultTheta;
    float phi = DefaultPhi;
};

// Still reports itself as Spot, so GetType cannot tell it from a free spot light.
class TargetSpotLight : public SpotLight {
public:
    TargetSpotLight(const Vector3& position_, const Vector3& target_, float theta_, float phi_, float range_,
                    float constant, float linear, float quadratic);

    // The direction follows position and target; the direction operations are ignored.
    void SetDirection(const Vector3&) override {}
    Vector3 GetDirection() override { return {}; }
    // With this and the overrides below doing nothing, directionMatrix keeps its initial value and
    // the computed direction is not turned a second time in SpotLight::Apply.
    void ResetDirectionTransform() override {}
    void ResetDirectionRotation() override {}
    void ApplyDirectionMatrix(const Matrix4&) override {}
    void RotateDirectionAxis(const Vector3&, float) override {}
    void RotateDirectionXYZ(float, float, float) override {}
    // Clears all three target matrices, including what ApplyTargetMatrix collected, which the two
    // resets below leave alone.
    void ResetTargetTransform() override;
    void ResetTargetTranslation() override { targetTranslation.SetIdentity(); }
    void ResetTargetRotation() override { targetRotation.SetIdentity(); }
    void ApplyTargetMatrix(const Matrix4& x) override { targetTransform.MultiplyInPlace(x); }
    void TranslateTarget(float x, float y, float z) override { targetTranslation.Translate(x, y, z); }
    void RotateTargetAxis(const Vector3& axis, float angle) override { targetRotation.RotateAxis(axis, angle); }
    void RotateTargetXYZ(float ax, float ay, float az) override { targetRotation.RotateXYZ(ax, ay, az); }
    void Apply(unsigned index, Engine& engine) override;
    void DrawMarker(Engine& engine, float size) override;
    // targetTransform x targetRotation x targetTranslation
    virtual Matrix4 GetTargetMatrix();

    // The target as given to the constructor, without the target matrices; Transformed through
    // GetTargetMatrix it becomes the world point that the light aims at.
    Vector3 GetTarget() const { return target; }

private:
    // direction = Normalized(world target - world position)
    void UpdateDirection();

    // Set once by the constructor; later movement goes into the matrices below.
    Vector3 target;
    Matrix4 targetRotation, targetTranslation, targetTransform;
};
