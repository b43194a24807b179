// The light kinds: their device lights and their markers (a camera-facing flare for lights with a
// position, a small arrow for directional lights).
#include "headers/3deng_dx8/lights.h"

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/textureman.h"

namespace {

// Translates light objects into Direct3D light records and draws their markers. Each Apply starts
// from BaseLight, adds the fields of its kind with position and direction taken through the
// light's matrices, and ends in SetAndEnable. The marker functions switch render state, draw, then
// set most of it to fixed values instead of what the caller had, so code that draws afterwards
// must not count on its own earlier state. A target spot works out its direction anew before it is
// applied or drawn.
Vector3 Transformed(Vector3 v, const Matrix4& m) {
    v.TransformPoint(m);
    return v;
}

D3DVECTOR ToD3D(const Vector3& v) { return {v.x, v.y, v.z}; }

// Diffuse and specular carry the colour times the multiplier; alphas and ambient stay 0.
D3DLIGHT8 BaseLight(D3DLIGHTTYPE type, const ColorF& colour, float multiplier) {
    // The empty braces zero the whole record, so fields that a light kind does not set reach the
    // device as 0.
    D3DLIGHT8 light{};
    light.Type = type;
    light.Diffuse = {colour.r * multiplier, colour.g * multiplier, colour.b * multiplier, 0};
    light.Specular = light.Diffuse;
    return light;
}

void SetAndEnable(Engine& engine, unsigned index, const D3DLIGHT8& light) {
    engine.device->SetLight(index, &light);
    engine.device->LightEnable(index, TRUE);
}

// A camera-facing additive quad at the light's position, textured with the stock blob.
void FlareMarker(Engine& engine, float size, const Vector3& position, const Matrix4& positionMatrix, PackedColor colour) {
    // Size is the full edge length: 4 puts the corners at -2 and 2.
    const float h = size * 0.5f;
    const Vertex vertices[4] = {
        Vertex(Vector3(-h, h, 0), 0, 0, colour),
        Vertex(Vector3(h, h, 0), 1, 0, colour),
        Vertex(Vector3(h, -h, 0), 1, 1, colour),
        Vertex(Vector3(-h, -h, 0), 0, 1, colour),
    };
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way, so
    // culling treats them alike.
    const Index indices[6] = {0, 2, 1, 0, 3, 2};
    engine.SetTexture(0, engine.textureManager ? engine.textureManager->GetTexture("STOCKTEX_BLOB") : nullptr);
    engine.SetColorOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
    engine.SetTexture(1, nullptr);
    engine.SetAlphaBlending(true);
    // Source and destination both count in full, so the flare is added to the picture and its
    // black texels leave the background unchanged.
    engine.SetBlendFunc(D3DBLEND_ONE, D3DBLEND_ONE);
    engine.SetColorVertex(true);
    engine.SetLighting(false);
    Matrix4 world;
    world.Translate(position.x, position.y, position.z);
    // The stored position is applied first and the light's own matrix second, so the quad is
    // centred where GetPosition puts the light.
    engine.SetWorldMatrix(world.Multiply(positionMatrix), 0);
    // Without depth writes the flare's quad cannot hide what is drawn behind it later.
    engine.SetDepthWrite(false);
    engine.SetBillboarding(true);
    engine.DrawIndexedTriangles(vertices, indices, 4, 6);
    engine.SetBillboarding(false);
    engine.SetDepthWrite(true);
    engine.SetAlphaBlending(false);
    engine.SetLighting(true);
    engine.SetColorVertex(false);
    engine.SetTexture(0, nullptr);
}

// A small pyramid pointing along the light's direction, drawn near the viewer.
void ArrowMarker(Engine& engine, const Vector3& direction, const Matrix4& directionMatrix) {
    engine.SetMaterial(Material(0.9f, 0.8f, 0.3f, 1).d3dMaterial);
    engine.SetTexture(0, nullptr);
    engine.SetColorVertex(true);
    engine.SetLighting(false);
    // The arrow shows a direction and not a place in the scene, so scene geometry must not cover
    // it.
    engine.SetDepthTest(false);
    Matrix3 frame;
    frame.FromDirection(direction);
    engine.SetWorldMatrix(Matrix4(frame).Multiply(directionMatrix), 0);
    // A copy, because the view is replaced for the arrow and has to be put back after the draw.
    const Matrix4 kept = engine.GetViewMatrix();
    Matrix4 near;
    // The rotation rows of a look-at view have unit length already, so it is the translation row
    // that changes: a distant camera's offset shrinks, which keeps the arrow close to the viewer.
    for (int r = 0; r < 4; ++r) near.SetRow(r, kept.GetRow(r).Normalized());
    engine.SetViewMatrix(near);
    // The tip lies 0.1 along local z, in red; the three base corners lie in the z = 0 plane, in
    // blue.
    const Vertex vertices[4] = {
        Vertex(Vector3(0, 0, 0.1f), 0, 0, 0x00FF0000),
        Vertex(Vector3(0.03f, 0.03f, 0), 0, 0, 0x000000FF),
        Vertex(Vector3(-0.03f, 0.03f, 0), 0, 0, 0x000000FF),
        Vertex(Vector3(0, -0.03f, 0), 0, 0, 0x000000FF),
    };
    // Three sides that meet at the tip, then the base.
    const Index indices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    engine.DrawIndexedTriangles(vertices, indices, 4, 12);
    engine.SetViewMatrix(kept);
    engine.SetDepthTest(true);
    engine.SetLighting(true);
    engine.SetColorVertex(false);
}

}  // namespace

Vector3 DirectionalLight::GetDirection() { return Transformed(direction, directionMatrix); }

void DirectionalLight::Apply(unsigned index, Engine& engine) {
    D3DLIGHT8 light = BaseLight(D3DLIGHT_DIRECTIONAL, colour, multiplier);
    light.Direction = ToD3D(GetDirection());
    SetAndEnable(engine, index, light);
}

void DirectionalLight::DrawMarker(Engine& engine, float) { ArrowMarker(engine, direction, directionMatrix); }

void PointLight::SetAttenuation(float constant, float linear, float quadratic) {
    attenuation[0] = constant;
    attenuation[1] = linear;
    attenuation[2] = quadratic;
}

Vector3 PointLight::GetPosition() { return Transformed(position, GetPositionMatrix()); }

void PointLight::ResetPositionTransform() {
    positionRotation.SetIdentity();
    positionTranslation.SetIdentity();
    positionTransform.SetIdentity();
}

// The three matrices are kept apart and joined in this fixed order, so it makes no difference
// whether a caller rotates or translates first.
Matrix4 PointLight::GetPositionMatrix() { return positionTransform.Multiply(positionRotation).Multiply(positionTranslation); }

void PointLight::Apply(unsigned index, Engine& engine) {
    D3DLIGHT8 light = BaseLight(D3DLIGHT_POINT, colour, multiplier);
    light.Position = ToD3D(GetPosition());
    light.Range = range;
    light.Attenuation0 = attenuation[0];
    light.Attenuation1 = attenuation[1];
    light.Attenuation2 = attenuation[2];
    SetAndEnable(engine, index, light);
}

void PointLight::DrawMarker(Engine& engine, float size) {
    // Passes the stored position together with the matrix; passing GetPosition() would apply the
    // matrix twice.
    FlareMarker(engine, size, position, GetPositionMatrix(), colour.Scaled(multiplier).ToPacked());
}

Vector3 SpotLight::GetDirection() { return Transformed(direction, directionMatrix); }

void SpotLight::SetCone(float theta_, float phi_) {
    theta = theta_;
    phi = phi_;
}

void SpotLight::Apply(unsigned index, Engine& engine) {
    D3DLIGHT8 light = BaseLight(D3DLIGHT_SPOT, colour, multiplier);
    light.Position = ToD3D(GetPosition());
    // Reads the members instead of calling GetDirection, because TargetSpotLight also comes
    // through here and its GetDirection returns (0, 0, 0).
    light.Direction = ToD3D(Transformed(direction, directionMatrix));
    light.Range = range;
    light.Attenuation0 = attenuation[0];
    light.Attenuation1 = attenuation[1];
    light.Attenuation2 = attenuation[2];
    light.Falloff = falloff;
    light.Theta = theta;
    light.Phi = phi;
    SetAndEnable(engine, index, light);
}

// The inherited members are assigned in the body, since a constructor cannot initialise members of
// its base classes in its list. The direction keeps its default until the first Apply or
// DrawMarker.
TargetSpotLight::TargetSpotLight(const Vector3& position_, const Vector3& target_, float theta_, float phi_,
                                 float range_, float constant, float linear, float quadratic)
    : target(target_) {
    position = position_;
    theta = theta_;
    phi = phi_;
    range = range_;
    attenuation[0] = constant;
    attenuation[1] = linear;
    attenuation[2] = quadratic;
}

void TargetSpotLight::ResetTargetTransform() {
    targetRotation.SetIdentity();
    targetTranslation.SetIdentity();
    targetTransform.SetIdentity();
}

Matrix4 TargetSpotLight::GetTargetMatrix() { return targetTransform.Multiply(targetRotation).Multiply(targetTranslation); }

void TargetSpotLight::UpdateDirection() {
    // Both ends are world positions: a light at (0, 100, 0) with its target at the origin gets (0,
    // -1, 0).
    direction = (Transformed(target, GetTargetMatrix()) - GetPosition()).Normalized();
}

void TargetSpotLight::Apply(unsigned index, Engine& engine) {
    // Has to come first, as SpotLight::Apply sends whatever direction is stored.
    UpdateDirection();
    SpotLight::Apply(index, engine);
}

void TargetSpotLight::DrawMarker(Engine& engine, float size) {
    UpdateDirection();
    PointLight::DrawMarker(engine, size);
}
