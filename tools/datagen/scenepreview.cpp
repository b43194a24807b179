// scenepreview: renders a 3DS scene through the engine on the GL device (offscreen without a
// display) and writes the frame as a PNG, to look at content without running the show
// (scenepreview --help lists the options).

// CLI11 reads a name-and-number option into a local it fills only once the text has parsed;
// GCC 12 cannot follow that and warns about the local. Before any include, so that it covers them.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/SceneLoader.h"
#include "headers/3deng_dx8/scene.h"
#include "headers/3deng_dx8/texgen_wrap.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/picture/pngwrite.h"
#include "show/showpicture.h"
#include "tools/cli/commandline.h"

namespace {

// Filled by the callbacks and bindings that AddOptions registers, then read by main and
// PlaceCamera. The initial values double as the defaults for options that are not given.
struct Options {
    std::string out, scene, after;
    std::string positionPath, targetPath;
    // Negative means that no path was asked for. PlaceCamera tests for >= 0, so T = 0, the start
    // of the paths, still counts as a request.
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
    int width = ShowPictureWidth, height = ShowPictureHeight;
    int background[3] = {BackgroundBlueBytes.r, BackgroundBlueBytes.g, BackgroundBlueBytes.b};
};

// Nothing is loaded or checked against a scene here: mesh and path names are stored as text and
// looked up after loading. The callbacks hold `o` by reference, so it must outlive the parse.
void AddOptions(CLI::App& app, Options& o) {
    app.description(
        "Renders a 3DS scene through the engine on the GL device (offscreen without a display) and writes\n"
        "the frame as a PNG, to look at content without running the show.");
    app.add_option("OUT.png", o.out, "the picture to write")->required();
    app.add_option("SCENE.3ds", o.scene, "the scene to draw")->required();
    app.add_option_function<std::tuple<std::string, std::string, float>>(
           "--paths",
           [&o](const std::tuple<std::string, std::string, float>& paths) {
               std::tie(o.positionPath, o.targetPath, o.pathT) = paths;
           },
           "the scene's camera on two of its paths at parameter T (0..1; the position path at\n"
           "constant speed)")
        ->type_name("POSITION TARGET T");
    // The six indexed reads rely on expected(6) below, which makes the parser reject any other
    // number of values before the callback runs.
    app.add_option_function<std::vector<float>>(
           "--camera",
           [&o](const std::vector<float>& v) {
               o.haveCamera = true;
               o.cameraPosition = {v[0], v[1], v[2]};
               o.cameraTarget = {v[3], v[4], v[5]};
           },
           "the camera at (PX PY PZ) looking at (TX TY TZ), made if the scene has none")
        ->type_name("FLOAT")
        ->expected(6);
    app.add_option("--after", o.after,
                   "render OTHER first, as the show's opening scene leaves its lights, ambient\n"
                   "colour and projection to what follows; then draw SCENE's meshes alone through\n"
                   "the camera given")
        ->type_name("OTHER.3ds");
    app.add_option_function<std::vector<std::tuple<std::string, float, float, float>>>(
           "--move",
           [&o](const std::vector<std::tuple<std::string, float, float, float>>& moves) {
               for (const auto& [name, x, y, z] : moves) o.moves.push_back({name, x, y, z});
           },
           "translate a mesh")
        ->type_name("NAME X Y Z");
    app.add_option("--opacity", o.opacities, "a mesh's material opacity")->type_name("NAME A");
    app.add_option_function<std::tuple<std::string, int>>(
           "--noise", [&o](const std::tuple<std::string, int>& noise) { std::tie(o.noiseMesh, o.noiseFrame) = noise; },
           "the show's animated noise texture, at that frame, on a mesh")
        ->type_name("NAME FRAME");
    // The copy has no bound of its own; expected(3) is what keeps it within the three ints of
    // `background`.
    app.add_option_function<std::vector<int>>(
           "--background", [&o](const std::vector<int>& c) { std::copy(c.begin(), c.end(), o.background); },
           "clear colour R G B (the show's light blue)")
        ->type_name("BYTE")
        ->expected(3);
    // The help text reads width and height while the options are being registered, so it shows the
    // defaults and not a size given on the command line.
    cli::AddSize(app, 1, 16384, [&o](int width, int height) { o.width = width, o.height = height; },
                 "frame size (" + std::to_string(o.width) + "x" + std::to_string(o.height) + ")");
}

// Loads from the scene's folder: the loader looks texture names up below the working directory.
std::unique_ptr<Scene> Load(const std::string& file) {
    const std::filesystem::path path = file;
    // This moves the whole process, and the folder stays changed after the call. `file` therefore
    // has to be absolute: a relative second scene would be looked up below the first scene's
    // folder.
    std::filesystem::current_path(path.parent_path());
    SetTextureDirectory("");
    std::unique_ptr<Scene> scene(LoadScene(path.filename().string()));
    if (!scene) {
        std::fprintf(stderr, "scenepreview: cannot load %s\n", file.c_str());
        std::exit(1);
    }
    return scene;
}

// Runs after the scene is loaded, since it needs the scene's camera and curves. With both --camera
// and --paths given, the paths are applied last, on top of the look-at.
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
        // T becomes a time within the window set above: 0.25 gives 250000 and 1 gives 1000000,
        // half of the window's 2000000.
        camera->Animate(static_cast<std::uint32_t>(o.pathT * 1000000), false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app("", "scenepreview");
    AddOptions(app, o);
    // A value here means the run ends now with that exit code; an empty result lets it go on.
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    // Loading changes the working directory: every path is taken from where the tool started.
    for (std::string* path : {&o.out, &o.scene, &o.after})
        if (!path->empty()) *path = std::filesystem::absolute(*path).string();
    EngineConfig config;
    config.width = o.width;
    config.height = o.height;
    config.bitsPerPixel = 32;
    config.deviceType = 1;
    config.dontCare = DontCareRefresh | DontCareTnL | DontCareAntialiasing | DontCareVSync | DontCareFlipChain;
    // Declared before the scenes and the noise texture, so it is destroyed after them when main
    // returns.
    std::unique_ptr<Engine> engine;
    try {
        engine.reset(TheEngineFactory().CreateEngine(nullptr, D3DADAPTER_DEFAULT, config));
    } catch (const EngineInitException& e) {
        std::fprintf(stderr, "scenepreview: %s\n", e.FullMessage().c_str());
        return 1;
    }
    // Creation can fail in two ways: by an exception, handled above, or by a null result, whose
    // reason is asked of the factory.
    if (!engine) {
        std::fprintf(stderr, "scenepreview: %s\n", TheEngineFactory().NoEngineReason().c_str());
        return 1;
    }
    // LoadScene takes only a file name, so the engine is handed to the loader here, ahead of the
    // first Load.
    SetLoaderEngine(engine.get());
    const PackedColor background = ColorF::FromBytes(o.background[0], o.background[1], o.background[2], 255).ToPacked();

    // Kept outside the block so that the scene lives until main ends; below, a non-null value also
    // selects how the second scene is drawn.
    std::unique_ptr<Scene> first;
    if (!o.after.empty()) {
        first = Load(o.after);
        // This frame is drawn but never presented. The second Clear wipes its pixels, so what
        // carries over is the state that rendering it left on the engine and device.
        engine->Clear(background);
        engine->ClearDepthStencil(1.0f, 0);
        engine->device->BeginScene();
        first->Render();
        engine->device->EndScene();
    }
    std::unique_ptr<Scene> scene = Load(o.scene);
    // A name that matches no mesh is skipped without a message, here and for opacity and noise,
    // whereas a missing path ends the program.
    for (const Options::Move& m : o.moves)
        if (Mesh* mesh = scene->FindMesh(m.name)) mesh->Translate(m.x, m.y, m.z);
    for (const auto& [name, opacity] : o.opacities)
        if (Mesh* mesh = scene->FindMesh(name)) mesh->material.SetOpacity(opacity);
    // Held at this level so that the texture outlasts the drawing below.
    SharedTexture noise;
    if (!o.noiseMesh.empty())
        if (Mesh* mesh = scene->FindMesh(o.noiseMesh)) {
            noise = MakeShowNoiseTexture(*engine);
            mesh->material.SetMapTexture(noise->Frame(std::uint32_t(o.noiseFrame)), 0);
        }
    PlaceCamera(*scene, o);

    engine->Clear(background);
    engine->ClearDepthStencil(1.0f, 0);
    engine->device->BeginScene();
    // Calling the meshes' Render directly bypasses Scene::Render, which would set up this scene's
    // own state over what the first one left. The view is then set by hand, and UpdateView has to
    // come before GetView for it to be current.
    if (first) {
        Camera* camera = scene->GetActiveCamera();
        camera->UpdateView();
        engine->SetViewMatrix(camera->GetView());
        for (Mesh* mesh : scene->GetMeshes()) mesh->Render();
    } else {
        scene->Render();
    }
    engine->device->EndScene();
    // Has to come before the read-back, which fetches the presented frame.
    engine->Present();

    picture::ArgbImage image;
    d3d8::ModelDevice* model = d3d8::AsModel(engine->device);
    // The order of the tests matters: the read needs a model device, and the write needs the image
    // that the read fills. Any of the three failing gives the same message and exit code 1.
    if (!model || FAILED(model->ReadPresented(&image)) || !picture::WritePngRgb(o.out, image)) {
        std::fprintf(stderr, "scenepreview: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
