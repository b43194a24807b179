// The FMOD 3 calls the program makes, with the platform's names and values: sound output set-up
// and XM module playback. Modules are decoded by libopenmpt (songrenderer.h) and played on the
// system's sound output (audiooutput.h: SDL2 audio natively, Web Audio in the browser). Without a device, file or valid module the calls fail and nothing sounds;
// a missing device or module is told in one line on standard error.
#pragma once

// Results: TRUE (1) on success, FALSE (0) on failure.
typedef signed char FMOD_BOOL;

enum FSOUND_OUTPUTTYPES {
    FSOUND_OUTPUT_NOSOUND = 0,
    FSOUND_OUTPUT_WINMM = 1,
    FSOUND_OUTPUT_DSOUND = 2,
    FSOUND_OUTPUT_A3D = 3,
    FSOUND_OUTPUT_OSS = 4,
    FSOUND_OUTPUT_ESD = 5,
    FSOUND_OUTPUT_ALSA = 6,
    FSOUND_OUTPUT_ASIO = 7,
    FSOUND_OUTPUT_XBOX = 8,
    FSOUND_OUTPUT_PS2 = 9,
    FSOUND_OUTPUT_MAC = 10,
    FSOUND_OUTPUT_GC = 11,
    FSOUND_OUTPUT_NOSOUND_NONREALTIME = 12,
};

// FSOUND_Init flags; neither changes anything here.
#define FSOUND_INIT_USEDEFAULTMIDISYNTH 0x01
#define FSOUND_INIT_GLOBALFOCUS 0x02

struct FMUSIC_MODULE;

FMOD_BOOL FSOUND_SetHWND(void* hwnd);
// Before FSOUND_Init. FSOUND_OUTPUT_NOSOUND initialises without a device; every other output
// plays on the system's default audio device.
FMOD_BOOL FSOUND_SetOutput(int outputtype);
// Before FSOUND_Init: milliseconds of sound mixed ahead (25-2000). The device mixes in blocks of
// a quarter of that, natively never more than 512 frames, so the music stays close to the picture
// (the browser mixes blocks of the whole quarter on the page's thread, a second ahead of what is heard).
FMOD_BOOL FSOUND_SetBufferSize(int len_ms);
FMOD_BOOL FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
void FSOUND_Close();

// Loads a module file; null when the file is missing or not a module libopenmpt can play.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
FMOD_BOOL FMUSIC_FreeSong(FMUSIC_MODULE* mod);
// Starts the song from its beginning; FALSE when there is no sound device.
FMOD_BOOL FMUSIC_PlaySong(FMUSIC_MODULE* mod);
// 0 (silent) to 256 (full).
FMOD_BOOL FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);
