// Test helpers for trace replays: reading snapshot PNGs back and a fresh output folder per test.
#pragma once

#include <filesystem>
#include <string>

#include "platform/d3d8/model/devicebackend.h"

namespace tracetest {

// The PNG as ARGB pixels (alpha 0xFF); an empty image when it cannot be read.
picture::ArgbImage ReadSnapshot(const std::filesystem::path& file);
// An empty folder `name` under the working directory, the test's own fresh folder.
std::filesystem::path FreshFolder(const std::string& name);
// The whole text of a file.
std::string ReadText(const std::filesystem::path& file);

}  // namespace tracetest
