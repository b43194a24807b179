// The program's run: start-up (engine from the configuration, loading picture, the show, the
// music, the clocks), one show frame per idle turn, and shutdown. The capture tool drives the
// same functions frame by frame instead of the message loop.
#pragma once

#include <functional>

#include "headers/3deng_dx8/engineconfig.h"
#include "platform/win32/windows.h"

class Engine;
class Timeline;

constexpr const char* WindowCaption = "Ostrel for Vantorel & Quessa";
constexpr const char* ConfigurationFile = "z3dinit.conf";
constexpr int MusicVolume = 250;  // of 256

// The whole run: window, start-up, message loop. Returns the exit code, always 0.
int RunProgram();

// Opens the small start-up window and registers the callbacks; returns the window.
HWND OpenProgramWindow();
// Start-up on the window: PrepareShow, then StartPlaying. False after a fatal error has been
// shown; nothing else then runs. `adjust`, when given, changes the settings read from the
// configuration file before the engine is made from them (the capture tool's own size).
bool Initialise(const std::function<void(EngineConfig&)>& adjust = {});
// Start-up's two steps, which the browser's page runs apart, around the viewer's click: the engine,
// the loading picture and the show built (false after a fatal error has been shown); then the
// timeline, the music and the show clock started together.
bool PrepareShow(const std::function<void(EngineConfig&)>& adjust = {});
void StartPlaying();
// One idle turn: a show frame, or the close request once the show has run its length.
void RenderFrame();
int OnKeyDown(HWND window, WPARAM key);
// From WM_CLOSE: cursor back, music stopped and freed, timeline destroyed.
int Shutdown(HWND window, WPARAM unused);

// The music's steps of start-up and shutdown: sound output and module up and playing, and both
// closed again. Start-up runs StartMusic between the timeline clock and the show clock.
void StartMusic();
void StopMusic();

// The program's window, engine and timeline, for the tools that drive it; null before start-up.
HWND ProgramWindow();
Engine* ProgramEngine();
Timeline* ProgramTimeline();
