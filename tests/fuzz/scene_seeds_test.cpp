// The fuzz body over the seeds and deterministic mutations of them, so that the ordinary sanitizer
// build covers what the fuzzer starts from (the fuzz target puts the seeds into an empty corpus).
#include <gtest/gtest.h>

#include <random>

#include "fuzz/scenefuzz.h"

namespace {

std::vector<std::uint8_t> Mutated(const std::vector<std::uint8_t>& seed, std::mt19937& rng) {
    std::vector<std::uint8_t> bytes = seed;
    std::uniform_int_distribution<int> kind(0, 4), byte(0, 255);
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = rng() % bytes.size();
        switch (kind(rng)) {
        case 0: bytes[at] = std::uint8_t(byte(rng)); break;                  // any byte
        case 1: bytes[at] ^= std::uint8_t(1u << (rng() % 8)); break;         // one bit
        case 2: bytes.resize(at); break;                                      // truncation
        case 3: bytes.insert(bytes.begin() + std::ptrdiff_t(at), std::uint8_t(byte(rng))); break;
        default: bytes[at] = (rng() & 1) ? 0xFF : 0x00; break;               // extreme lengths and counts
        }
    }
    return bytes;
}

TEST(SceneFuzzSeeds, SeedsAndMutationsLoadWithoutFaults) {
    const auto seeds = SceneSeeds();
    for (const auto& seed : seeds) FuzzSceneInput(seed.data(), seed.size());
    std::mt19937 rng(20240601);
    for (int round = 0; round < 3000; ++round) {
        const std::vector<std::uint8_t> input = Mutated(seeds[rng() % seeds.size()], rng);
        FuzzSceneInput(input.data(), input.size());
    }
}

}  // namespace
