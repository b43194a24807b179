// The program's working folder for tests that run the whole program in a child process of their
// own: the configuration, small scenes and, when asked, the show's music, in a folder inside the
// test's own.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "show/contentnames.h"
#include "tests/show/showfiles.h"

// A window of 320 x 240 and the device's defaults.
constexpr const char* SmallWindow =
    "fullscreen = false\nresolution = 320x240\nbpp = 32\nzbufferdepth = 24\ndevice = hal\ntnl = true\n"
    "dontcareabout = bpp,refresh,alpha,zbufferdepth,tnl,flipchain,aamode,vsync\n";

// Makes the folder the working directory; returns its path. `musicModule` is copied in as the
// show's music unless null.
inline std::string ShowFolder(const char* configuration, const char* musicModule) {
    namespace fs = std::filesystem;
    std::string folder = (fs::current_path() / "show-XXXXXX").string();
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    std::ofstream("z3dinit.conf") << configuration;
    WriteHeartSceneFile(true);
    WriteStarfieldSceneFile();
    if (musicModule) fs::copy_file(musicModule, content::DataPath(content::MusicFile));
    return folder;
}

// The bytes SDL's file-writing audio driver has written so far (SDL_AUDIODRIVER=disk).
inline std::uintmax_t AudioBytes(const std::string& file) {
    return std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
}

// A check in the child: 0 when it held, else 1 with the message on stderr for the parent.
inline int Check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "failed: %s\n", what);
    return ok ? 0 : 1;
}
