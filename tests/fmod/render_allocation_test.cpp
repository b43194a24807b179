// The audio callback runs SongRenderer::Render on SDL's audio thread, where taking the
// allocator's lock can stall the sound. Counts C++ allocations while the show's 112 seconds
// are rendered in device-sized blocks. (libopenmpt allocates once when a song reaches its end,
// which the show's module does only after the show has closed.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/fmod/songrenderer.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace music {
namespace {

TEST(SongRenderer, RenderingTheShowAllocatesNothing) {
    auto renderer = SongRenderer::Open(OSTREL_MUSIC_FILE);
    ASSERT_TRUE(renderer);
    renderer->SetMasterVolume(250);
    const std::size_t block = 2048;
    std::vector<float> buffer(2 * block);
    std::size_t frames = 0;
    counting = true;
    while (frames < 112u * PlaybackSettings::kSampleRate) {
        std::size_t done = renderer->Render(buffer.data(), block);
        if (done == 0) break;
        frames += done;
    }
    counting = false;
    EXPECT_GE(frames, 112u * PlaybackSettings::kSampleRate);
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace music
