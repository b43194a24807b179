// Vertex and index data in GL buffers.
#include "platform/d3d8/gl/glbuffers.h"

#include <algorithm>

#include "platform/d3d8/gl/glcheck.h"

namespace gl {

namespace {
constexpr std::size_t kStreamCapacity = 4u << 20;
constexpr std::size_t kStreamAlignment = 16;

// Rounds up to the next multiple of 16: 17 becomes 32, while 32 stays 32.
std::size_t Aligned(std::size_t offset) {
    return (offset + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment;
}
}  // namespace

BufferCache::~BufferCache() {
    for (auto& entry : buffers_) glDeleteBuffers(1, &entry.second.name);
}

GLuint BufferCache::Prepare(GLenum target, std::uint64_t id, std::uint64_t version, const void* data, std::size_t size) {
    // An id seen for the first time gets an empty entry here, with name 0, version 0 and size 0.
    Entry& entry = buffers_[id];
    if (entry.name == 0) {
        GL_CHECK(glGenBuffers(1, &entry.name));
    }
    // Comparing the size as well makes a new entry upload its data even when the resource is still
    // at version 0.
    if (entry.version != version || entry.size != size) {
        // A fresh data store each time: the old one stays valid for draws still in flight.
        GL_CHECK(glBindBuffer(target, entry.name));
        GL_CHECK(glBufferData(target, static_cast<GLsizeiptr>(std::max<std::size_t>(size, 1)), data, GL_STATIC_DRAW));
        entry.version = version;
        entry.size = size;
    }
    return entry.name;
}

void BufferCache::Destroy(std::uint64_t id) {
    auto found = buffers_.find(id);
    // A resource that never went through Prepare has no entry, and destroying it does nothing.
    if (found == buffers_.end()) return;
    glDeleteBuffers(1, &found->second.name);
    buffers_.erase(found);
}

StreamBuffer::StreamBuffer(GLenum target) : target_(target), capacity_(kStreamCapacity) {
    GL_CHECK(glGenBuffers(1, &name_));
    GL_CHECK(glBindBuffer(target_, name_));
    GL_CHECK(glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW));
}

StreamBuffer::~StreamBuffer() {
    glDeleteBuffers(1, &name_);
}

GLintptr StreamBuffer::Append(const void* data, std::size_t size, std::size_t lead) {
    GL_CHECK(glBindBuffer(target_, name_));
    // The test counts the alignment padding and the lead too. After a restart at offset 0 only
    // lead + size must fit, so the capacity grows just for a request larger than the whole store,
    // and it never shrinks.
    if (Aligned(offset_) + lead + size > capacity_) {
        capacity_ = std::max(capacity_, lead + size);
        // Replacing the store cuts off offsets returned earlier, so a draw has to be issued before
        // a later Append can restart the buffer.
        GL_CHECK(glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW));
        offset_ = 0;
    }
    // With offset_ 100, lead 8 and size 40, the data starts at 112 + 8 = 120 and offset_ becomes
    // 160.
    const std::size_t start = Aligned(offset_) + lead;
    GL_CHECK(glBufferSubData(target_, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(size), data));
    offset_ = start + size;
    return static_cast<GLintptr>(start);
}

}  // namespace gl
