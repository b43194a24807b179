// libFuzzer entry point for the 3DS loader and the normals cache.
#include "fuzz/scenefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSceneInput(data, size);
    return 0;
}
