// The blend-matrix uniform buffer.
#include "platform/d3d8/gl/glblend.h"

#include <cstring>

#include "platform/d3d8/gl/glcheck.h"

namespace gl {

// Bind sizes the GL store by one constant and its cached world matrices by the other, so the two
// counts must agree.
static_assert(d3d8::kWorldMatrixCount == kBlendMatrixCount);

BlendMatrixBuffer::~BlendMatrixBuffer() {
    if (name_ != 0) glDeleteBuffers(1, &name_);
}

void BlendMatrixBuffer::Bind(const d3d8::DeviceState& state) {
    if (name_ == 0) {
        GL_CHECK(glGenBuffers(1, &name_));
        GL_CHECK(glBindBuffer(GL_UNIFORM_BUFFER, name_));
        GL_CHECK(glBufferData(GL_UNIFORM_BUFFER, kBlendMatrixCount * 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW));
    }
    // The cached matrices start zeroed, so valid_ forces the first upload even for an all-zero
    // state. The comparison is bytewise: 0.0 against -0.0 counts as a change and costs only a
    // repeated upload.
    const bool same = valid_ && std::memcmp(world_.data(), state.world.data(), sizeof(world_)) == 0 &&
                      std::memcmp(&view_, &state.view, sizeof(view_)) == 0;
    if (!same) {
        static float matrices[kBlendMatrixCount][16];
        BlendWorldViews(state, matrices);
        GL_CHECK(glBindBuffer(GL_UNIFORM_BUFFER, name_));
        GL_CHECK(glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(matrices), matrices));
        world_ = state.world;
        view_ = state.view;
        valid_ = true;
    }
    // Done even when nothing was uploaded, because the indexed binding point belongs to the
    // context and not to this object.
    GL_CHECK(glBindBufferBase(GL_UNIFORM_BUFFER, kBlendMatrixBinding, name_));
}

}  // namespace gl
