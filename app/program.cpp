// Start-up, frames and shutdown of the show. Every failure ends in a message or a silent show,
// never a non-zero exit code.
#include "app/program.h"

#include "app/schedule.h"
#include "app/window.h"
#include "headers/3deng_dx8/3dengine.h"
#include "headers/3deng_dx8/mesh.h"
#include "headers/3deng_dx8/textureman.h"
#include "platform/fmod/fmod.h"
#include "show/contentnames.h"
#include "show/effect.h"
#include "show/showstate.h"
#include "show/showtimes.h"

namespace {

// State of the one run, filled in order: window by OpenProgramWindow, engine and timeline by
// PrepareShow, song by StartMusic. Shutdown sets song and timeline back to null.
HWND window = nullptr;
int width = 0;
int height = 0;
Engine* engine = nullptr;
Timeline* timeline = nullptr;
FMUSIC_MODULE* song = nullptr;

void CreateProgramEngine(const std::function<void(EngineConfig&)>& adjust) {
    EngineFactory& factory = TheEngineFactory();
    EngineConfig config = factory.ReadConfiguration(ConfigurationFile);
    if (adjust) {
        adjust(config);
    }
    engine = factory.CreateEngine(window, D3DADAPTER_DEFAULT, config);
    if (engine == nullptr) {
        // The factory says what was missing; it reaches the user like every start-up failure.
        throw EngineInitException(factory.NoEngineReason());
    }
    // Read after adjust has run, so PrepareShow sizes the window to the settings the engine was
    // made from.
    width = config.width;
    height = config.height;
}

// Stays on screen while the show's content is built.
void ShowLoadingPicture() {
    auto* plane = new Mesh(engine, 1);
    plane->BuildPlane(4.0f, 0);
    plane->Scale(1.3333f, 1, 1);
    plane->material = Material(1, 1, 1, 1);
    Matrix4 view;
    view.Translate(0, 0, 3.6f);
    engine->SetViewMatrix(view);
    engine->SetDepthTest(false);
    engine->SetAmbientLight(ColorF(1, 1, 1, 1));
    const std::string picture = content::DataPath(content::LoadingPictureFile);
    plane->material.SetMapTexture(engine->textureManager->GetTexture(picture.c_str()), 0);

    engine->Clear(0);
    engine->device->BeginScene();
    plane->Render();
    engine->device->EndScene();
    // Presented once. No message loop runs yet, so this single picture has to last until the first
    // RenderFrame.
    engine->Present();

    // The state the effects are built under. Ambient light is now packed 0, replacing the level
    // PrepareShow set before the call.
    engine->SetAmbientLight(ColorF::FromPacked(0));
    engine->SetBackfaceCulling(true);
    engine->SetDepthTest(true);
    delete plane;
}

}  // namespace

// No result is relied on: without a sound device or the module the show runs silent.
void StartMusic() {
    // FMOD takes the window, the output type and the buffer length (200 ms) only before
    // FSOUND_Init, so these three calls come first.
    FSOUND_SetHWND(window);
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    FSOUND_SetBufferSize(200);
    FSOUND_Init(44100, 32, 2);
    song = FMUSIC_LoadSong(content::DataPath(content::MusicFile).c_str());
    FMUSIC_SetMasterVolume(song, MusicVolume);
    FMUSIC_PlaySong(song);
}

// Frees the module while the sound system is still open, then closes it.
void StopMusic() {
    FMUSIC_FreeSong(song);
    song = nullptr;
    FSOUND_Close();
}

HWND OpenProgramWindow() {
    RegisterWindowClass();
    window = CreateMainWindow(WindowCaption, CentreX, CentreY, 100, 50, TopmostWindow);
    // Can be set before the engine exists: the callback is called from RunMessageLoop, which
    // RunProgram enters only after Initialise has succeeded.
    SetIdleCallback(RenderFrame);
    SetWindowCallback(KeyDownCallback, OnKeyDown);
    SetWindowCallback(CloseCallback, Shutdown);
    return window;
}

bool PrepareShow(const std::function<void(EngineConfig&)>& adjust) {
    try {
        CreateProgramEngine(adjust);
    } catch (const EngineInitException& e) {
        MessageBox(window, e.FullMessage().c_str(), "Fatal Error", MB_ICONERROR);
        return false;
    }
    // The outer size is first set to the picture size, then grown by the frame, so the client area
    // ends up at width x height. On a 1920 x 1080 screen a 640 x 480 picture starts at 640, 300.
    CentreWindow(window, width, height);
    FitWindowToClient(window, WS_OVERLAPPEDWINDOW);
    // ShowCursor keeps a count, so this call needs exactly one ShowCursor(TRUE) to balance it, the
    // one in Shutdown. A failed engine start returns before the cursor is hidden.
    ShowCursor(FALSE);
    engine->SetAmbientLight(ColorF(0.3f));

    timeline = new Timeline(engine);
    ShowLoadingPicture();
    BuildShow(*engine, *timeline);
    return true;
}

// StartMusic loads the module before ShowClock starts, so the loading time does not count towards
// ShowLengthMs.
void StartPlaying() {
    timeline->StartShow();
    StartMusic();
    ShowClock.Start();
}

bool Initialise(const std::function<void(EngineConfig&)>& adjust) {
    if (!PrepareShow(adjust)) {
        return false;
    }
    StartPlaying();
    return true;
}

void RenderFrame() {
    if (static_cast<std::uint32_t>(ShowClock.ElapsedMs()) >= ShowLengthMs) {
        // Only posts WM_CLOSE, so this turn must return without drawing; the next turn's message
        // drain does the closing.
        RequestClose(window);
        return;
    }
    engine->Clear(ClearColour.ToPacked());
    engine->ClearDepthStencil(1.0f, 0);
    engine->device->BeginScene();
    timeline->Update();
    engine->device->EndScene();
    engine->Present();
    // Gives up the processor between frames and keeps the rate below about 100 a second.
    Sleep(10);
}

int OnKeyDown(HWND, WPARAM key) {
    if (key == VK_ESCAPE) {
        RequestClose(window);
    }
    // Every key is consumed, so none reaches DefWindowProc.
    return 0;
}

int Shutdown(HWND, WPARAM) {
    ShowCursor(TRUE);
    StopMusic();
    delete timeline;
    timeline = nullptr;
    return 0;
}

HWND ProgramWindow() { return window; }
Engine* ProgramEngine() { return engine; }
Timeline* ProgramTimeline() { return timeline; }

int RunProgram() {
    OpenProgramWindow();
    if (!Initialise()) {
        return 0;
    }
    return static_cast<int>(RunMessageLoop(PollMessages));
}
