// The uniform buffer that holds the vertex-blend matrices (world matrix i times view for every
// i), bound for blended draws and sent again only when a world matrix or the view changed.
#pragma once

#include <epoxy/gl.h>

#include <array>

#include "platform/d3d8/model/devicestate.h"
#include "platform/d3d8/gl/ffblend.h"

namespace gl {

class BlendMatrixBuffer {
public:
    BlendMatrixBuffer() = default;
    ~BlendMatrixBuffer();
    BlendMatrixBuffer(const BlendMatrixBuffer&) = delete;
    BlendMatrixBuffer& operator=(const BlendMatrixBuffer&) = delete;

    // Brings the buffer up to date with the state and binds it for the generated programs.
    void Bind(const d3d8::DeviceState& state);

private:
    GLuint name_ = 0;
    bool valid_ = false;
    std::array<D3DMATRIX, d3d8::kWorldMatrixCount> world_{};
    D3DMATRIX view_{};
};

}  // namespace gl
