// Mesh objects: transforms, flat planes, shadow volumes and the material passes of Render.
#include "headers/3deng_dx8/mesh.h"

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/engineassert.h"

namespace {

constexpr float DepthWriteThreshold = 0.991f;

// Sphere mapping of the camera-space normal: u = 0.5 + 0.5 nx, v = 0.5 - 0.5 ny.
const Matrix4 SphereMap(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);

// The same byte goes into all four channels: 0.5 becomes 127, so the factor is 0x7F7F7F7F. The
// ColorF constructor clamps first, so opacities outside 0..1 do not wrap.
PackedColor OpacityFactor(float o) { return ColorF(o, o, o, o).ToPacked(); }

}  // namespace

Material::Material(float r, float g, float b, float a) {
    // d3dMaterial has no default initialiser, so every field has to be set here.
    d3dMaterial.Diffuse = {r, g, b, a};
    d3dMaterial.Ambient = {r, g, b, a};
    d3dMaterial.Specular = {1, 1, 1, 0};
    d3dMaterial.Emissive = {0, 0, 0, 0};
    d3dMaterial.Power = 0;
}

int Material::SetMapTexture(IDirect3DTexture8* texture, int slot) {
    // A slot out of range stores nothing, though its number is still returned. A null texture
    // empties the slot.
    if (slot >= 0 && slot < MapKindCount) textures[slot] = texture;
    return slot;
}

Mesh::Mesh(Engine* engine_, std::uint8_t copyCount) : engine(engine_), geometry(new MeshGeometry(copyCount, engine_)) {}

Mesh::~Mesh() {
    // The mesh owns its geometry, its shadow volumes and the custom vertex shader handle it holds
    // at this point, so that handle must not be shared with another mesh. The textures are
    // borrowed and left alone.
    delete geometry;
    ReleaseShadowVolumes();
    if (vertexShader != FixedFunction && engine) engine->DeleteVertexShader(vertexShader);
}

void Mesh::ResetTransforms() {
    translation.SetIdentity();
    rotation.SetIdentity();
    scale.SetIdentity();
}

void Mesh::Translate(float x, float y, float z) {
    Matrix4 t;
    t.SetTranslation(x, y, z);
    // Translation is kept apart from rotation and scale, so successive moves simply add up along
    // the parent axes, however the mesh is turned.
    translation.MultiplyInPlace(t);
}

// With row vectors the leftmost factor acts first. Scale 2, a quarter RotationZ and a move by
// (5,0,0) take (1,0,0) to (2,0,0), (0,2,0) and then (5,2,0).
Matrix4 Mesh::GetWorldMatrix() const { return scale.Multiply(rotation).Multiply(translation); }

void Mesh::BuildPlane(float size, int segments) {
    if (!ENGINE_ASSERT(segments >= 0 && segments <= MaxPlaneSegments)) return;
    // n is cells per side and d is vertices per side, so even 0 segments gives one cell and no
    // division by zero. The limit of 254 gives d = 256 and a highest index of 65535.
    const int n = segments + 1;
    const int d = n + 1;
    std::vector<Vertex> vertices;
    vertices.reserve(std::size_t(d) * d);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // Row 0 is the top edge: y starts at size / 2 and falls while v rises from 0 to 1.
            const float u = float(j) / float(n), v = float(i) / float(n);
            Vertex vertex(Vector3((u - 0.5f) * size, (0.5f - v) * size, 0), u, v, 0x00FFFFFF);
            vertex.normal = Vector3(0, 0, -1);
            vertices.push_back(vertex);
        }
    }
    std::vector<Triangle> triangles;
    triangles.reserve(std::size_t(2) * n * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // l is the upper left corner of the cell. With 1 segment d is 3, and the first cell
            // gives triangles (0,1,4) and (0,4,3), both clockwise when seen from the -z side.
            const auto l = static_cast<std::uint16_t>(i * d + j);
            Triangle first, second;
            first.a = l, first.b = std::uint16_t(l + 1), first.c = std::uint16_t(l + d + 1);
            second.a = l, second.b = std::uint16_t(l + d + 1), second.c = std::uint16_t(l + d);
            triangles.push_back(first);
            triangles.push_back(second);
        }
    }
    // The copy count is read from the old geometry, so the new one must be built before the
    // delete. Pointers from GetGeometry are invalid afterwards, and existing shadow volumes keep
    // the former shape until they are rebuilt.
    auto* plane = new MeshGeometry(geometry->GetCopyCount(), engine);
    plane->SetGeometry(vertices.data(), triangles.data(), static_cast<std::uint32_t>(vertices.size()),
                       static_cast<std::uint32_t>(triangles.size()));
    delete geometry;
    geometry = plane;
}

// Has to run before depthWrite is read for drawing, because the flag is settled here from the
// current opacity.
void Mesh::ApplyState() {
    engine->SetWorldMatrix(GetWorldMatrix(), 0);
    engine->SetMaterial(material.d3dMaterial);
    // Once translucent, a mesh keeps writing no depth.
    if (autoDepthWrite && material.opacity < DepthWriteThreshold) depthWrite = false;
    engine->SetSpecular(material.specularEnabled);
    engine->SetVertexShader(vertexShader);
    engine->SetPixelShader(pixelShader);
    engine->SetShadeMode(shadeMode);
}

// Sets no state of its own, so the caller must have applied transform, material and texture
// stages.
void Mesh::DrawGeometry() { DrawBuffers(geometry->GetVertexBuffer(0), geometry->GetIndexBuffer(0)); }

// A geometry without triangles (or without vertices) has no device buffer to draw from.
void Mesh::DrawBuffers(IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib) {
    if (vb && ib) engine->DrawIndexedBuffers(vb, ib);
}

void Mesh::Render() {
    ApplyState();
    IDirect3DVertexBuffer8* vb = geometry->GetVertexBuffer(0);
    IDirect3DIndexBuffer8* ib = geometry->GetIndexBuffer(0);
    const Material m = material;
    int used = 0;
    // Any filled slot selects the textured path.
    for (IDirect3DTexture8* t : m.textures) used += t ? 1 : 0;
    if (!depthWrite) engine->SetDepthWrite(false);
    if (used == 0)
        RenderUntextured(vb, ib, m.opacity);
    else
        RenderTextured(vb, ib, m);
    // Both paths can leave blending on. It is switched off here, and depth writing restored, so
    // that the next mesh starts from the usual state.
    engine->SetAlphaBlending(false);
    if (!depthWrite) engine->SetDepthWrite(true);
}

void Mesh::RenderUntextured(IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib, float o) {
    engine->SetTexture(0, nullptr);
    engine->SetColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE, 0);
    if (o < 1.0f) {
        // Below full opacity the factor replaces the vertex alpha. At 1 the alpha comes from
        // D3DTA_CURRENT, which in stage 0 is the diffuse colour.
        engine->SetTextureFactor(OpacityFactor(o));
        engine->SetAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0);
    } else {
        engine->SetAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
    }
    // Ends the stage chain, so settings left in stage 1 by an earlier textured mesh cannot take
    // part.
    engine->DisableTextureStage(1);
    engine->SetAlphaBlending(true);
    engine->SetBlendFunc(sourceBlend, destBlend);
    DrawBuffers(vb, ib);
}

void Mesh::RenderTextured(IDirect3DVertexBuffer8* vb, IDirect3DIndexBuffer8* ib, const Material& m) {
    // First pass: base texture modulated by the lit colour, then a sphere-mapped reflection added.
    DWORD s = 0;
    // s is the next free stage: a reflection uses stage 1 after a base texture, or stage 0 without
    // one.
    if (IDirect3DTexture8* base = m.textures[Map_Texture]) {
        engine->SetTexture(0, base);
        engine->SetColorOp(0, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
        if (m.opacity < 1.0f) {
            engine->SetTextureFactor(OpacityFactor(m.opacity));
            // Texture alpha times opacity. In the opaque case the texture alpha is used alone.
            engine->SetAlphaOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, 0);
        } else {
            engine->SetAlphaOp(0, D3DTOP_SELECTARG2, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
        }
        // The self-illumination pass leaves stage 0 on coordinate set 1, so set 0 must be chosen
        // again for each base texture.
        engine->SetTexCoordIndex(0, 0);
        s = 1;
    }
    if (IDirect3DTexture8* reflection = m.textures[Map_Reflection]) {
        engine->SetTexture(s, reflection);
        engine->SetColorOp(s, D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
        // Passes the alpha through, so the reflection adds colour without changing transparency.
        engine->SetAlphaOp(s, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
        // Texture coordinates are generated from the normal, not read from the vertices. A normal
        // facing along z lands on the centre (0.5, 0.5), one along +x on (1, 0.5).
        engine->SetTextureMatrix(SphereMap, s);
        engine->device->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        engine->device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
        ++s;
    }
    engine->SetTexture(s, nullptr);
    engine->DisableTextureStage(s);
    if (s > 0) {
        engine->SetAlphaBlending(true);
        engine->SetBlendFunc(sourceBlend, destBlend);
        DrawBuffers(vb, ib);
        engine->SetAlphaBlending(false);
        // The reflection may have used either stage, so both matrices go back to identity;
        // otherwise the next pass would have its coordinates transformed.
        engine->SetTextureMatrix(Matrix4(), 0);
        engine->SetTextureMatrix(Matrix4(), 1);
        // A second pass multiplies the frame buffer.
        engine->SetAlphaBlending(true);
        // The result is source times destination: a texel of 0.5 over 0.8 leaves 0.4, and white
        // changes nothing.
        engine->SetBlendFunc(D3DBLEND_DESTCOLOR, D3DBLEND_ZERO);
    }
    // Second pass: the self-illumination map, read with texture coordinate set 1.
    DWORD t = 0;
    if (IDirect3DTexture8* selfIllumination = m.textures[Map_SelfIllumination]) {
        engine->SetTexture(0, selfIllumination);
        // Takes the texture colour alone, since the lighting is already in the frame buffer from
        // the first pass.
        engine->SetColorOp(0, D3DTOP_SELECTARG2, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
        engine->SetAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, 0);
        engine->SetTexCoordIndex(0, 1);
        t = 1;
    }
    engine->SetTexture(t, nullptr);
    engine->DisableTextureStage(t);
    if (t > 0) DrawBuffers(vb, ib);
}

void Mesh::ReleaseShadowVolumes() {
    for (MeshGeometry* volume : shadowVolumes) delete volume;
    // Clearing drops the deleted pointers, so neither a rebuild nor the destructor frees them
    // twice.
    shadowVolumes.clear();
}

void Mesh::BuildShadowVolumes(const ShadowLight* lights, std::size_t count) {
    ReleaseShadowVolumes();
    // The volumes are built for the transform at this moment, so a moved mesh or light needs a new
    // call. Volume i belongs to lights[i], and a count of 0 just removes the old ones.
    const Matrix4 world = GetWorldMatrix();
    for (std::size_t i = 0; i < count; ++i) shadowVolumes.push_back(BuildShadowVolume(*geometry, lights[i], world));
}
