// Test helpers for trace replays: reading snapshot PNGs back and a fresh output folder per test.
#pragma once

#include <filesystem>
#include <string>

#include "platform/d3d8/model/devicebackend.h"

namespace tracetest {

// The PNG as ARGB pixels (alpha 0xFF); an empty image when it cannot be read.
picture::ArgbImage ReadSnapshot(const std::filesystem::path& file);
// A new empty folder named after `name` in the system's temporary folder, unique to the call, so
// that tests running at the same time (one test on two GL profiles) never share one, and a run
// writes nothing into the working folder.
std::filesystem::path FreshFolder(const std::string& name);
// The whole text of a file.
std::string ReadText(const std::filesystem::path& file);

}  // namespace tracetest
