// libFuzzer entry point for the 3DS loader and the normals cache. A corpus folder given empty on
// the command line starts with the seeds, so that a run begins from files that reach every chunk.
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scenefuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const std::filesystem::path folder = (*argv)[i];
        std::error_code error;
        if (folder.string().rfind('-', 0) == 0 || !std::filesystem::is_directory(folder, error) ||
            !std::filesystem::is_empty(folder, error)) {
            continue;
        }
        const auto seeds = SceneSeeds();
        for (std::size_t n = 0; n < seeds.size(); ++n) {
            std::ofstream(folder / ("seed" + std::to_string(n)), std::ios::binary)
                .write(reinterpret_cast<const char*>(seeds[n].data()), std::streamsize(seeds[n].size()));
        }
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSceneInput(data, size);
    return 0;
}
