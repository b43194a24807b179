// scenepreview: renders a 3DS scene through the engine on the GL device (offscreen without a
// display) and writes the frame as a PNG, to look at content without running the show.
//
//   scenepreview OUT.png SCENE.3ds [options]
//     --paths POSITION TARGET T   the scene's camera on two of its paths at parameter T (0..1;
//                                 the position path at constant speed)
//     --camera PX PY PZ TX TY TZ  the camera at P looking at T (made if the scene has none)
//     --after OTHER.3ds           render OTHER first, as the show's opening scene leaves its
//                                 lights, ambient colour and projection to what follows; then
//                                 draw SCENE's meshes alone through the camera given
//     --move NAME X Y Z           translate a mesh
//     --opacity NAME A            a mesh's material opacity
//     --noise NAME FRAME          the show's animated noise texture, at that frame, on a mesh
//     --background R G B          clear colour in bytes (the show's light blue, 150 177 255)
//     --size WxH                  frame size (800x600)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/texgen_wrap.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/picture/pngwrite.h"

namespace {

struct Options {
    std::string out, scene, after;
    std::string positionPath, targetPath;
    float pathT = -1;
    bool haveCamera = false;
    Vector3 cameraPosition, cameraTarget;
    struct Move {
        std::string name;
        float x, y, z;
    };
    std::vector<Move> moves;
    std::vector<std::pair<std::string, float>> opacities;
    std::string noiseMesh;
    int noiseFrame = 0;
    int width = 800, height = 600;
    int background[3] = {150, 177, 255};
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: scenepreview OUT.png SCENE.3ds [--paths P T t] [--camera px py pz tx ty tz] "
                         "[--after OTHER.3ds] [--move NAME x y z] [--opacity NAME a] [--noise NAME frame] [--background r g b] "
                         "[--size WxH]\n");
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    if (argc < 3) Usage();
    Options o;
    o.out = argv[1];
    o.scene = argv[2];
    const auto need = [&](int i, int n) {
        if (i + n >= argc) Usage();
    };
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--paths") {
            need(i, 3);
            o.positionPath = argv[++i], o.targetPath = argv[++i], o.pathT = std::strtof(argv[++i], nullptr);
        } else if (a == "--camera") {
            need(i, 6);
            float v[6];
            for (float& f : v) f = std::strtof(argv[++i], nullptr);
            o.haveCamera = true;
            o.cameraPosition = {v[0], v[1], v[2]};
            o.cameraTarget = {v[3], v[4], v[5]};
        } else if (a == "--after") {
            need(i, 1);
            o.after = argv[++i];
        } else if (a == "--move") {
            need(i, 4);
            Options::Move m{argv[i + 1], std::strtof(argv[i + 2], nullptr), std::strtof(argv[i + 3], nullptr),
                            std::strtof(argv[i + 4], nullptr)};
            i += 4;
            o.moves.push_back(m);
        } else if (a == "--opacity") {
            need(i, 2);
            o.opacities.emplace_back(argv[i + 1], std::strtof(argv[i + 2], nullptr));
            i += 2;
        } else if (a == "--noise") {
            need(i, 2);
            o.noiseMesh = argv[++i];
            o.noiseFrame = std::atoi(argv[++i]);
        } else if (a == "--background") {
            need(i, 3);
            for (int& c : o.background) c = std::atoi(argv[++i]);
        } else if (a == "--size") {
            need(i, 1);
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) Usage();
        } else {
            Usage();
        }
    }
    return o;
}

// Loads from the scene's folder: the loader looks texture names up below the working directory.
std::unique_ptr<Scene> Load(const std::string& file) {
    const std::filesystem::path path = file;
    std::filesystem::current_path(path.parent_path());
    SetTextureDirectory("");
    std::unique_ptr<Scene> scene(LoadScene(path.filename().string()));
    if (!scene) {
        std::fprintf(stderr, "scenepreview: cannot load %s\n", file.c_str());
        std::exit(1);
    }
    return scene;
}

void PlaceCamera(Scene& scene, const Options& o) {
    Camera* camera = scene.GetActiveCamera();
    if (!camera) {
        camera = new Camera();
        scene.AddCamera(camera);
    }
    if (o.haveCamera) camera->SetLookAt(o.cameraPosition, o.cameraTarget, Vector3(0, 1, 0));
    if (o.pathT >= 0) {
        Curve* position = scene.FindPath(o.positionPath);
        Curve* target = scene.FindPath(o.targetPath);
        if (!position || !target) {
            std::fprintf(stderr, "scenepreview: no path %s or %s\n", o.positionPath.c_str(), o.targetPath.c_str());
            std::exit(1);
        }
        position->SetConstantSpeed(true);
        // A long window so that T = 1 still lies inside it.
        camera->SetPaths(position, target, 0, 2000000);
        camera->Animate(static_cast<std::uint32_t>(o.pathT * 1000000), false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    // Loading changes the working directory: every path is taken from where the tool started.
    for (std::string* path : {&o.out, &o.scene, &o.after})
        if (!path->empty()) *path = std::filesystem::absolute(*path).string();
    EngineConfig config;
    config.width = o.width;
    config.height = o.height;
    config.bitsPerPixel = 32;
    config.deviceType = 1;
    config.dontCare = DontCareRefresh | DontCareTnL | DontCareAntialiasing | DontCareVSync | DontCareFlipChain;
    std::unique_ptr<Engine> engine;
    try {
        engine.reset(TheEngineFactory().CreateEngine(nullptr, D3DADAPTER_DEFAULT, config));
    } catch (const EngineInitException& e) {
        std::fprintf(stderr, "scenepreview: %s\n", e.FullMessage().c_str());
        return 1;
    }
    if (!engine) {
        std::fprintf(stderr, "scenepreview: %s\n", TheEngineFactory().NoEngineReason().c_str());
        return 1;
    }
    SetLoaderEngine(engine.get());
    const PackedColor background = ColorF::FromBytes(o.background[0], o.background[1], o.background[2], 255).ToPacked();

    std::unique_ptr<Scene> first;
    if (!o.after.empty()) {
        first = Load(o.after);
        engine->Clear(background);
        engine->ClearDepthStencil(1.0f, 0);
        engine->device->BeginScene();
        first->Render();
        engine->device->EndScene();
    }
    std::unique_ptr<Scene> scene = Load(o.scene);
    for (const Options::Move& m : o.moves)
        if (Mesh* mesh = scene->FindMesh(m.name)) mesh->Translate(m.x, m.y, m.z);
    for (const auto& [name, opacity] : o.opacities)
        if (Mesh* mesh = scene->FindMesh(name)) mesh->material.SetOpacity(opacity);
    if (!o.noiseMesh.empty())
        if (Mesh* mesh = scene->FindMesh(o.noiseMesh)) {
            MakeShowNoiseTexture(*engine);
            const std::uint32_t count = NoiseTexture.frameCount;
            if (count > 0) mesh->material.SetMapTexture(NoiseTexture.frames[std::uint32_t(o.noiseFrame) % count], 0);
        }
    PlaceCamera(*scene, o);

    engine->Clear(background);
    engine->ClearDepthStencil(1.0f, 0);
    engine->device->BeginScene();
    if (first) {
        Camera* camera = scene->GetActiveCamera();
        camera->UpdateView();
        engine->SetViewMatrix(camera->GetView());
        for (Mesh* mesh : scene->GetMeshes()) mesh->Render();
    } else {
        scene->Render();
    }
    engine->device->EndScene();
    engine->Present();

    picture::ArgbImage image;
    d3d8::ModelDevice* model = d3d8::AsModel(engine->device);
    if (!model || FAILED(model->ReadPresented(&image)) || !picture::WritePngRgb(o.out, image)) {
        std::fprintf(stderr, "scenepreview: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
