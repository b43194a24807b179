// The 3DS loader and normals cache fed with arbitrary bytes: the body of the libFuzzer target and
// of the seed-corpus test that runs under the ordinary sanitizer build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Runs LoadScene and LoadMesh on the bytes as a scene file, and ReadNormalsCache on them as the
// cache of a small fixed scene.
void FuzzSceneInput(const std::uint8_t* data, std::size_t size);

// Well-formed scene files and caches that reach every chunk the loader handles.
std::vector<std::vector<std::uint8_t>> SceneSeeds();
