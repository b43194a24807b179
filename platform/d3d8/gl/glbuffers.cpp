// Vertex and index data in GL buffers.
#include "platform/d3d8/gl/glbuffers.h"

#include <algorithm>

#include "platform/d3d8/gl/glcheck.h"

namespace gl {

namespace {
constexpr std::size_t kStreamCapacity = 4u << 20;
constexpr std::size_t kStreamAlignment = 16;
}  // namespace

BufferCache::~BufferCache() {
    for (auto& entry : buffers_) glDeleteBuffers(1, &entry.second.name);
}

GLuint BufferCache::Prepare(std::uint64_t id, std::uint64_t version, const void* data, std::size_t size) {
    Entry& entry = buffers_[id];
    if (entry.name == 0) {
        GL_CHECK(glCreateBuffers(1, &entry.name));
    }
    if (entry.version != version || entry.size != size) {
        // A fresh data store each time: the old one stays valid for draws still in flight.
        GL_CHECK(glNamedBufferData(entry.name, static_cast<GLsizeiptr>(std::max<std::size_t>(size, 1)), data,
                                   GL_STATIC_DRAW));
        entry.version = version;
        entry.size = size;
    }
    return entry.name;
}

void BufferCache::Destroy(std::uint64_t id) {
    auto found = buffers_.find(id);
    if (found == buffers_.end()) return;
    glDeleteBuffers(1, &found->second.name);
    buffers_.erase(found);
}

StreamBuffer::StreamBuffer() : capacity_(kStreamCapacity) {
    GL_CHECK(glCreateBuffers(1, &name_));
    GL_CHECK(glNamedBufferData(name_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW));
}

StreamBuffer::~StreamBuffer() {
    glDeleteBuffers(1, &name_);
}

namespace {
std::size_t Aligned(std::size_t offset) {
    return (offset + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment;
}
}  // namespace

void StreamBuffer::Reserve(std::size_t size) {
    if (Aligned(offset_) + size <= capacity_) return;
    capacity_ = std::max(capacity_, size);
    GL_CHECK(glNamedBufferData(name_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW));
    offset_ = 0;
}

GLintptr StreamBuffer::Append(const void* data, std::size_t size) {
    Reserve(size);
    const std::size_t start = Aligned(offset_);
    GL_CHECK(glNamedBufferSubData(name_, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(size), data));
    offset_ = start + size;
    return static_cast<GLintptr>(start);
}

}  // namespace gl
