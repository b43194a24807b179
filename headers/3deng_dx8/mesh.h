// Mesh objects and their materials: a MeshGeometry with its own transform, a Material turned
// into one or two texture passes when drawn, shadow volumes per light, and flat planes built in
// code. Depends on the render interface, the mesh geometry and the math types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "headers/3deng_dx8/3dgeom.h"
#include "headers/3deng_dx8/mathtypes.h"
#include "platform/d3d8/d3d8.h"

class Engine;

// Texture slots of a material.
enum MapKind : int {
    Map_Texture = 0,
    Map_Texture2 = 1,
    Map_Opacity = 2,
    Map_SelfIllumination = 3,
    Map_Bump = 4,
    Map_Reflection = 5,
    Map_None = 6,
    MapKindCount = 7,
};

struct Material {
    D3DMATERIAL8 d3dMaterial;
    std::string name;
    IDirect3DTexture8* textures[MapKindCount] = {};  // borrowed from the TextureManager
    float reflectionAmount = 1.0f;
    float bumpAmount = 0.0f;
    float opacity = 1.0f;  // 1 - transparency
    bool specularEnabled = false;

    Material() : Material(1, 1, 1, 1) {}
    // Diffuse and ambient (r, g, b, a); the other defaults as above.
    Material(float r, float g, float b, float a);

    void SetOpacity(float value) { opacity = value; }
    int SetMapTexture(IDirect3DTexture8* texture, int slot);
};

class Mesh {
public:
    static constexpr DWORD FixedFunction = 0x1458;  // the vertex format code as shader handle

    Mesh(Engine* engine, std::uint8_t copyCount);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void ResetTransforms();
    void ResetTranslation() { translation.SetIdentity(); }
    void ResetRotation() { rotation.SetIdentity(); }
    void Translate(float x, float y, float z);
    void SetTranslation(float x, float y, float z) { translation.SetTranslation(x, y, z); }
    void Rotate(float ax, float ay, float az) { rotation.RotateXYZ(ax, ay, az); }
    void MultiplyRotation(const Matrix4& m) { rotation.MultiplyInPlace(m); }
    void SetRotationMatrix(const Matrix4& m) { rotation = m; }
    const Matrix4& GetRotationMatrix() const { return rotation; }
    void Scale(float sx, float sy, float sz) { scale.Scale(sx, sy, sz); }
    // scale x rotation x translation
    Matrix4 GetWorldMatrix() const;

    void SetShadeMode(DWORD mode) { shadeMode = mode; }
    void SetVertexShader(DWORD handle) { vertexShader = handle; }
    void SetPixelShader(DWORD handle) { pixelShader = handle; }

    MeshGeometry* GetGeometry() { return geometry; }
    // The most segments a plane can have: its (segments + 2)^2 vertices must all be reachable
    // through 16-bit indices.
    static constexpr int MaxPlaneSegments = 254;
    // Replaces the geometry (released) by a flat square facing -z, with (segments + 1)^2 cells.
    // Segments outside 0..MaxPlaneSegments are a contract failure; the geometry stays as it was.
    void BuildPlane(float size, int segments);

    void ApplyState();
    void DrawGeometry();
    void Render();

    // One volume per light, replacing (and releasing) the volumes built before.
    void BuildShadowVolumes(const ShadowLight* lights, std::size_t count);
    MeshGeometry* GetShadowVolume(std::size_t i) const { return i < shadowVolumes.size() ? shadowVolumes[i] : nullptr; }
    bool CastsShadows() const { return castsShadows; }
    bool DepthWrite() const { return depthWrite; }

    DWORD sourceBlend = D3DBLEND_SRCALPHA;
    DWORD destBlend = D3DBLEND_INVSRCALPHA;
    bool castsShadows = false;
    bool autoDepthWrite = true;
    std::string name;
    Material material;

private:
    void RenderUntextured(IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib, float opacity);
    void RenderTextured(IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib, const Material& m);
    void ReleaseShadowVolumes();
    void DrawBuffers(IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib);

    Engine* engine;
    DWORD shadeMode = D3DSHADE_GOURAUD;
    DWORD vertexShader = FixedFunction;
    DWORD pixelShader = 0;
    bool depthWrite = true;
    MeshGeometry* geometry;
    std::vector<MeshGeometry*> shadowVolumes;
    Matrix4 translation, rotation, scale;
};
