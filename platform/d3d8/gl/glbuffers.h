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

    // The GL buffer holding `size` bytes of the resource at `version`; `target` (ARRAY_BUFFER or
    // ELEMENT_ARRAY_BUFFER) is the one binding a buffer ever gets, as WebGL2 demands.
    GLuint Prepare(GLenum target, std::uint64_t id, std::uint64_t version, const void* data, std::size_t size);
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
// GPU to finish with the old contents. One per binding target: WebGL2 never lets a buffer serve
// as both vertex and index data.
class StreamBuffer {
public:
    explicit StreamBuffer(GLenum target);
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Copies the bytes in and returns their offset in Name(), with at least `lead` bytes of the
    // same store before it (room for an attribute offset that starts ahead of the data).
    // Leaves the buffer bound to its target.
    GLintptr Append(const void* data, std::size_t size, std::size_t lead = 0);
    GLuint Name() const { return name_; }

private:
    GLenum target_;
    GLuint name_ = 0;
    std::size_t capacity_;
    std::size_t offset_ = 0;
};

}  // namespace gl
