// GL buffers for vertex and index data: one per model buffer, refreshed when its content version
// changes, and a streaming buffer for the user-pointer draws.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace gl {

class BufferCache {
public:
    BufferCache() = default;
    ~BufferCache();
    BufferCache(const BufferCache&) = delete;
    BufferCache& operator=(const BufferCache&) = delete;

    // The GL buffer holding `size` bytes of the resource at `version`.
    GLuint Prepare(std::uint64_t id, std::uint64_t version, const void* data, std::size_t size);
    void Destroy(std::uint64_t id);

private:
    struct Entry {
        GLuint name = 0;
        std::uint64_t version = 0;
        std::size_t size = 0;
    };
    std::unordered_map<std::uint64_t, Entry> buffers_;
};

// Appends each draw's bytes; when full, the storage is orphaned so that no draw waits for the
// GPU to finish with the old contents.
class StreamBuffer {
public:
    StreamBuffer();
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Makes room for `size` bytes of appends, so that the appends up to it share one store.
    void Reserve(std::size_t size);
    // Copies the bytes in and returns their offset in Name().
    GLintptr Append(const void* data, std::size_t size);
    GLuint Name() const { return name_; }

private:
    GLuint name_ = 0;
    std::size_t capacity_;
    std::size_t offset_ = 0;
};

}  // namespace gl
