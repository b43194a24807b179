// The scene container: meshes in draw order, up to eight lights, cameras and paths, with name
// lookups and a Render that sets camera, projection and lights, optionally draws stencil shadows,
// then draws every mesh. Depends on meshes, lights, cameras and spline paths.
#pragma once

#include <list>
#include <string>

#include "headers/3deng_dx8/camera.h"
#include "headers/3deng_dx8/lights.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/splinepath.h"

class Engine;

class Scene {
public:
    static constexpr int MaxLights = 8;
    static constexpr float Aspect = 1.3333333f;  // bits 0x3FAAAAAA, whatever the window size

    explicit Scene(Engine* engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Takes ownership and returns true, or returns false when all slots are taken: the light then
    // stays with the caller.
    bool AddLight(Light* light);
    void AddCamera(Camera* camera);
    // Opaque meshes go to the front, translucent ones to the back.
    void AddMesh(Mesh* mesh);
    void AddPath(Curve* path);

    Mesh* FindMesh(const std::string& name) const;
    Curve* FindPath(const std::string& name) const;
    Camera* GetActiveCamera() const { return activeCamera; }
    const std::list<Mesh*>& GetMeshes() const { return meshes; }
    const std::list<Camera*>& GetCameras() const { return cameras; }
    const std::list<Curve*>& GetPaths() const { return paths; }
    Light* GetLight(int slot) const { return slot >= 0 && slot < MaxLights ? lights[slot] : nullptr; }
    const ColorF& GetAmbient() const { return ambient; }
    void SetAmbient(float r, float g, float b, float a);

    void ApplyLights();
    void Render();

    bool shadowsEnabled = false;
    bool showLightMarkers = false;
    float markerSize = 10.0f;

private:
    void BuildShadowVolumes();
    void RenderShadows();
    void DrawShadowVolumes(int volume);

    Engine* engine;
    Light* lights[MaxLights] = {};
    std::list<Camera*> cameras;
    std::list<Mesh*> meshes;
    std::list<Curve*> paths;
    Camera* activeCamera = nullptr;
    ColorF ambient{0, 0, 0, 1};
};
