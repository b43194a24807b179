// Scenes: ownership, draw order, lookups and the render pass with optional stencil shadows.
#include "headers/3deng_dx8/scene.h"

#include <vector>

#include "headers/3deng_dx8/3dengine.h"

namespace {

ShadowLight ShadowLightOf(Light& light) {
    ShadowLight s;
    s.directional = light.GetType() == Light::Directional;
    s.position = light.GetPosition();
    s.direction = light.GetDirection();
    return s;
}

}  // namespace

// The engine is only borrowed: the destructor does not delete it, and it must still exist whenever
// the scene renders.
Scene::Scene(Engine* engine_) : engine(engine_) {}

// Whatever was added must come from new, be added once and not be deleted elsewhere. Empty light
// slots are null, which delete ignores; activeCamera is also in the camera list, so it needs no
// delete of its own.
Scene::~Scene() {
    for (Light* light : lights) delete light;
    for (Camera* camera : cameras) delete camera;
    for (Mesh* mesh : meshes) delete mesh;
    for (Curve* path : paths) delete path;
}

bool Scene::AddLight(Light* light) {
    // Iterating by reference to the pointer lets the assignment fill the slot itself. Filling from
    // the front keeps the used slots contiguous.
    for (Light*& slot : lights) {
        if (!slot) {
            slot = light;
            return true;
        }
    }
    return false;
}

void Scene::AddCamera(Camera* camera) {
    cameras.push_back(camera);
    // The first camera added becomes the active one; later ones do not replace it.
    if (!activeCamera) activeCamera = camera;
}

// Opaque A, translucent B, then opaque C gives the order C, A, B. Opacity is read only here, so
// changing it later does not move the mesh.
void Scene::AddMesh(Mesh* mesh) {
    if (mesh->material.opacity >= 1.0f)
        meshes.push_front(mesh);
    else
        meshes.push_back(mesh);
}

void Scene::AddPath(Curve* path) { paths.push_back(path); }

Mesh* Scene::FindMesh(const std::string& name) const {
    // If names repeat, the first in draw order wins: among opaque meshes the one added last, among
    // translucent ones the one added first.
    for (Mesh* mesh : meshes)
        if (mesh->name == name) return mesh;
    return nullptr;
}

Curve* Scene::FindPath(const std::string& name) const {
    for (Curve* path : paths)
        if (path->name == name) return path;
    return nullptr;
}

void Scene::SetAmbient(float r, float g, float b, float a) {
    ambient.r = r;
    ambient.g = g;
    ambient.b = b;
    ambient.a = a;
}

// Device numbers are handed out without gaps. As AddLight also fills slots without gaps, a light's
// device number equals its slot, which RenderShadows relies on when it switches lights by slot.
void Scene::ApplyLights() {
    unsigned n = 0;
    for (Light* light : lights) {
        if (!light) continue;
        light->Apply(n, *engine);
        ++n;
    }
    // Turns off the one device light after the applied ones; later ones are left as they were.
    engine->device->LightEnable(n, FALSE);
}

void Scene::Render() {
    engine->SetAmbientLight(ambient);
    // Without a camera only the ambient light has been set, and nothing is drawn.
    if (!activeCamera) return;
    activeCamera->UpdateView();
    engine->SetViewMatrix(activeCamera->GetView());
    Matrix4 projection;
    Engine::BuildPerspective(projection, activeCamera->fov, Aspect, activeCamera->nearPlane, activeCamera->farPlane);
    engine->SetProjectionMatrix(projection);
    ApplyLights();
    if (shadowsEnabled) {
        // Volumes are rebuilt on each Render, before RenderShadows draws them, so they follow
        // moved lights and meshes.
        BuildShadowVolumes();
        RenderShadows();
    }
    for (Mesh* mesh : meshes) mesh->Render();
    if (shadowsEnabled) {
        // RenderShadows leaves the stencil test on for the mesh pass above; it is switched off
        // here so that the markers are not masked by shadows.
        engine->SetStencilTest(false);
        engine->SetStencilFunc(D3DCMP_ALWAYS);
    }
    if (showLightMarkers)
        for (Light* light : lights)
            if (light) light->DrawMarker(*engine, markerSize);
}

// A light's place in this list is its volume number. RenderShadows counts casting lights in the
// same slot order with the same test, so casting lights in slots 0 and 2 use volumes 0 and 1;
// change both together.
void Scene::BuildShadowVolumes() {
    std::vector<ShadowLight> casting;
    for (Light* light : lights)
        if (light && light->CastsShadows()) casting.push_back(ShadowLightOf(*light));
    for (Mesh* mesh : meshes)
        if (mesh->castsShadows) mesh->BuildShadowVolumes(casting.data(), casting.size());
}

void Scene::DrawShadowVolumes(int volume) {
    for (Mesh* mesh : meshes) {
        MeshGeometry* shadow = mesh->GetShadowVolume(volume);
        // Meshes without a volume of this number are skipped.
        if (!shadow) continue;
        engine->SetWorldMatrix(mesh->GetWorldMatrix(), 0);
        engine->DrawTriangles(shadow->GetVertices(0), shadow->GetVertexCount(0));
    }
}

// Depth-pass stencil counting: front faces of the volumes increment, back faces decrement; the
// meshes are then drawn lit where the count is still 0.
void Scene::RenderShadows() {
    int k = 0;
    for (unsigned i = 0; i < MaxLights; ++i) {
        Light* light = lights[i];
        if (!light || !light->CastsShadows()) continue;
        // Draws the meshes without this light, which also provides the scene depth that the volume
        // faces are tested against.
        engine->SetAlphaBlending(true);
        engine->device->LightEnable(i, FALSE);
        for (Mesh* mesh : meshes) mesh->Render();
        engine->device->LightEnable(i, TRUE);
        engine->SetAlphaBlending(false);

        // The volumes may change only the stencil. If they wrote depth, faces drawn first could
        // hide later ones and spoil the count.
        engine->SetDepthWrite(false);
        engine->SetColorWriteMask(false, false, false, false);
        engine->SetLighting(false);
        engine->SetStencilTest(true);
        engine->SetStencilFunc(D3DCMP_ALWAYS);
        // Only faces that pass the depth test count. A surface inside a volume has the front face
        // before it and the back face behind it, leaving 1; one beyond the whole volume gets +1
        // and -1, leaving 0.
        engine->SetStencilOps(D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_INCR);
        DrawShadowVolumes(k);
        engine->SetFrontFaceWinding(3);
        engine->SetStencilOps(D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
        DrawShadowVolumes(k);

        engine->SetFrontFaceWinding(2);
        engine->SetLighting(true);
        engine->SetDepthWrite(true);
        engine->SetColorWriteMask(true, true, true, true);
        engine->SetStencilOps(D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP);
        engine->SetStencilFunc(D3DCMP_EQUAL);
        engine->SetStencilRef(0);
        engine->SetLighting(true);
        // Advances only for casting lights, since the `continue` above skips it for the others.
        ++k;
    }
}
