// The OpenGL backend of the device model, on desktop GL 4.5 core or OpenGL ES 3.0 (the context's
// profile): draws with generated fixed-function programs into framebuffer objects, clears,
// presents (keeps the image, and hands it to the presenting thread of a windowed device) and reads
// pixels back. GL calls are the bind-based ones both profiles share; the few differences ask
// context_->Es().
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/d3d8/model/devicebackend.h"
#include "platform/d3d8/gl/ffblend.h"
#include "platform/d3d8/gl/glblend.h"
#include "platform/d3d8/gl/glbuffers.h"
#include "platform/d3d8/gl/glcontext.h"
#include "platform/d3d8/gl/glpipeline.h"
#include "platform/d3d8/gl/glpresenter.h"
#include "platform/d3d8/gl/glprogram.h"
#include "platform/d3d8/gl/gltargets.h"
#include "platform/d3d8/gl/gltextures.h"

namespace gl {

class Backend final : public d3d8::DeviceBackend {
public:
    // The context must be current; the backend keeps it for its lifetime.
    explicit Backend(std::unique_ptr<Context> context);
    ~Backend() override;

    HRESULT Initialise(d3d8::ModelDevice& device) override;
    HRESULT BackBuffersResized(d3d8::ModelDevice& device) override;
    HRESULT Draw(const d3d8::DeviceState& state, const d3d8::DrawDescription& draw) override;
    HRESULT Clear(const d3d8::DeviceState& state, const d3d8::ClearDescription& clear) override;
    HRESULT Present(const d3d8::DeviceState& state, const d3d8::PresentDescription& present) override;
    void ResourceDestroyed(std::uint64_t id) override;
    HRESULT LockSurface(d3d8::ModelSurface& surface, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockSurface(d3d8::ModelSurface& surface) override;
    HRESULT ReadSurface(d3d8::ModelSurface& surface, picture::ArgbImage* image) override;
    HRESULT ReadPresented(picture::ArgbImage* image) override;
    HRESULT KeepPresentedCopies(bool on) override;
    HRESULT ReadPresentedCopy(UINT framesAgo, picture::ArgbImage* image) override;
    int DisplayWaits() override { return presenter_ ? presenter_->SwapInterval() : 0; }

private:
    struct LockedSurface {
        std::vector<BYTE> bytes;
        bool readOnly = false;
    };

    // The vertex attributes of a draw: its layout and stride over `buffer` from `base`.
    struct VertexBinding {
        DWORD fvf = 0;
        UINT stride = 0;
        GLuint buffer = 0;
        GLintptr base = -1;
        bool operator==(const VertexBinding&) const = default;
    };

    // What one attribute of the vertex array was last given: enabled, and read from where.
    struct AttributeSource {
        bool enabled = false;
        GLuint buffer = 0;
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalised = GL_FALSE;
        GLsizei stride = 0;
        GLintptr offset = -1;
        bool operator==(const AttributeSource&) const = default;
    };

    bool BindTarget(const d3d8::DeviceState& state, FramebufferInfo* info);
    void BindDrawFramebuffer(GLuint fbo);
    void BlitFramebuffer(GLuint from, GLuint to, GLint width, GLint height);
    void SetVertexAttributes(const d3d8::DrawDescription& draw, GLuint buffer, GLintptr base);
    void BindTextures(const d3d8::DeviceState& state, const ProgramKey& key);
    void Submit(const d3d8::DrawDescription& draw, bool reorderForFlatShading);
    void SubmitLastVertexFirst(const d3d8::DrawDescription& draw, GLint first);
    void SetFixedState();
    void ClearDeviceSurfaces(d3d8::ModelDevice& device);
    void CreatePresentedImage(d3d8::ModelSurface& backBuffer, GLenum format, DWORD swapEffect);
    // The presented image made for the back buffers and the device's surfaces cleared.
    void StartDeviceImages(d3d8::ModelDevice& device, const FramebufferInfo& info);
    void AttachPresentedImage();
    void LimitFramesInFlight();

    std::unique_ptr<Context> context_;
    TextureCache textures_;
    SamplerCache samplers_;
    TargetStore targets_;
    BufferCache buffers_;
    StreamBuffer vertexStream_;
    StreamBuffer indexStream_;
    BlendMatrixBuffer blendMatrices_;
    ProgramCache programs_;
    PipelineCache pipeline_;
    GLuint vao_ = 0;
    VertexBinding vertexBinding_;
    std::array<AttributeSource, kAttribBlendIndices + 1> attributes_{};
    std::vector<GLuint> reorderedIndices_;
    GLuint boundFramebuffer_ = 0;
    GLuint boundProgram_ = 0;
    DrawUniforms uniforms_{};
    GLuint presentedTexture_ = 0, presentedFbo_ = 0;
    bool presentedHasAlpha_ = false;
    UINT presentedWidth_ = 0, presentedHeight_ = 0;  // the back buffer's size
    // A full-screen device's window covers the display while the device lives.
    bool coversDisplay_ = false;
    // The presented image trades places with the back buffer at Present (see Present).
    bool exchangesBackBuffer_ = false;
    // Signalled when the last presented frame has been drawn.
    GLsync frameFence_ = nullptr;
    // Shows the frames in the window and reads them back when asked; null offscreen until then.
    std::unique_ptr<Presenter> presenter_;
    // Registered with the window system while there is a presenter: the presenting thread stops
    // before the window it draws into is destroyed (the program keeps its device to the end).
    int windowGoingToken_ = 0;
    void StopPresenting();
    void FinishReadBack(picture::ArgbImage* image) const;
    std::unordered_map<const d3d8::ModelSurface*, LockedSurface> locks_;
};

}  // namespace gl
