// The GL backend's hooks: draw (target, program, uniforms, textures, raster state, vertex data),
// clear (ignoring write masks, inside the given rectangles), present, locks and read-back.
#include "platform/d3d8/gl/glbackend.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d8/gl/ffstate.h"
#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glskip.h"
#include "platform/d3d8/model/modeldevice.h"
#include "platform/d3d8/pixelformat.h"
#include "platform/d3d8/model/failure.h"
#include "platform/win32/windowsystem.h"

namespace gl {

namespace {

GLsizei IndexSize(D3DFORMAT format) {
    return format == D3DFMT_INDEX32 ? 4 : 2;
}

GLenum IndexType(D3DFORMAT format) {
    return format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
}

void UnpackColor(D3DCOLOR c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>(c >> 24) / 255.0f;
}

// Swap effects after which the back buffer still holds the frame presented.
bool KeepsBackBuffer(DWORD swapEffect) {
    return swapEffect == D3DSWAPEFFECT_COPY || swapEffect == D3DSWAPEFFECT_COPY_VSYNC;
}

const void* ByteOffset(GLintptr offset) {
    return reinterpret_cast<const void*>(offset);
}

}  // namespace

Backend::Backend(std::unique_ptr<Context> context)
    : context_(std::move(context)),
      textures_(context_->Profile()),
      samplers_(context_->Profile()),
      targets_(textures_, context_->Profile()),
      vertexStream_(GL_ARRAY_BUFFER),
      indexStream_(GL_ELEMENT_ARRAY_BUFFER),
      programs_(context_->Profile()),
      pipeline_(context_->Profile()) {
    SetFixedState();
}

Backend::~Backend() {
    // A window that is still there is given back to the desktop (one that went has no say).
    if (coversDisplay_ && windowGoingToken_ != 0) CoverDisplayWithSdlWindow(context_->PresentWindow(), false);
    StopPresenting();
    context_->MakeCurrent();
    glDeleteVertexArrays(1, &vao_);
    if (frameFence_ != nullptr) glDeleteSync(frameFence_);
    glDeleteFramebuffers(1, &presentedFbo_);
    glDeleteTextures(1, &presentedTexture_);
    // The caches release their GL objects as members, while the context (declared first) lives.
}

void Backend::SetFixedState() {
    if (!context_->Es()) {
        // Direct3D's clip space: z from 0 to w (ES's vertex shaders map z instead). The origin
        // stays GL's default; the vertex shaders negate y, so that GL row 0 holds the top of the
        // image and framebuffer rows read back in Direct3D's order. With the default origin the
        // rasteriser gives a pixel whose centre lies on an edge to the triangle towards higher
        // rows and columns, which on these downward rows is Direct3D's top-left rule; with an
        // upper-left origin it would give it to the other one.
        GL_CHECK(glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE));
        // Flat shading takes the first vertex's colours (ES reorders the vertices instead).
        GL_CHECK(glProvokingVertex(GL_FIRST_VERTEX_CONVENTION));
        // ES always takes the point size from the shader.
        GL_CHECK(glEnable(GL_PROGRAM_POINT_SIZE));
        // Sprite texture v runs down the screen; GL measures the origin in rows, which run down
        // too. ES's origin is fixed the other way round; its shaders flip v.
        GL_CHECK(glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT));
        GL_CHECK(glEnable(GL_SAMPLE_MASK));
    }
    // Direct3D's front faces are clockwise on screen, judged with y down; GL judges winding in
    // its y-up window coordinates, where the shader's flip makes them counter-clockwise.
    GL_CHECK(glFrontFace(GL_CCW));
    GL_CHECK(glDisable(GL_DITHER));
    GL_CHECK(glGenVertexArrays(1, &vao_));
    GL_CHECK(glBindVertexArray(vao_));
}

void Backend::BindDrawFramebuffer(GLuint fbo) {
    if (fbo != boundFramebuffer_) {
        GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo));
        boundFramebuffer_ = fbo;
    }
}

// Copies the whole of `from` to `to` (same size), as GL's blit does: resolving multisampling.
void Backend::BlitFramebuffer(GLuint from, GLuint to, GLint width, GLint height) {
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, from));
    BindDrawFramebuffer(to);
    GL_CHECK(glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST));
}

// Where the device's back buffer can hand its texture over at Present (single-sampled, and no
// swap effect that keeps the back buffer's pixels), the presented image is a texture of its format
// that trades places with it; otherwise the back buffer is resolved or copied into an image of
// `format`, the back buffer's storage (ES resolves multisampling only into that), or RGBA.
void Backend::CreatePresentedImage(d3d8::ModelSurface& backBuffer, GLenum format, DWORD swapEffect) {
    presentedTexture_ = KeepsBackBuffer(swapEffect) ? 0 : targets_.CreateTextureLike(backBuffer);
    exchangesBackBuffer_ = presentedTexture_ != 0;
    if (!exchangesBackBuffer_) {
        GL_CHECK(glGenTextures(1, &presentedTexture_));
        GL_CHECK(glBindTexture(GL_TEXTURE_2D, presentedTexture_));
        GL_CHECK(glTexStorage2D(GL_TEXTURE_2D, 1, context_->Es() ? format : GL_RGBA8,
                                static_cast<GLsizei>(backBuffer.Width()), static_cast<GLsizei>(backBuffer.Height())));
        GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    GL_CHECK(glGenFramebuffers(1, &presentedFbo_));
    AttachPresentedImage();
    const float opaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    BindDrawFramebuffer(presentedFbo_);
    GL_CHECK(glClearBufferfv(GL_COLOR, 0, opaqueBlack));
}

void Backend::AttachPresentedImage() {
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, presentedFbo_));
    GL_CHECK(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, presentedTexture_, 0));
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
}

// The device's surfaces start opaque black with depth 1 and stencil 0, not leftover memory.
void Backend::ClearDeviceSurfaces(d3d8::ModelDevice& device) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (UINT i = 0; i < device.PresentParameters().BackBufferCount; ++i) {
        FramebufferInfo info;
        if (!targets_.Framebuffer(*device.BackBuffer(i), device.AutoDepthStencil(), &info)) continue;
        BindDrawFramebuffer(info.fbo);
        GL_CHECK(glClearBufferfv(GL_COLOR, 0, black));
        if (info.hasDepth) {
            GL_CHECK(glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0));
        }
    }
}

HRESULT Backend::Initialise(d3d8::ModelDevice& device) {
    context_->MakeCurrent();
    d3d8::ModelSurface& backBuffer = *device.BackBuffer(0);
    FramebufferInfo info;
    if (!targets_.Framebuffer(backBuffer, device.AutoDepthStencil(), &info)) {
        return D3DERR_NOTAVAILABLE;
    }
    const D3DPRESENT_PARAMETERS& parameters = device.PresentParameters();
    if (!context_->Offscreen()) {
        // A full-screen device covers its display at the display's own size, without changing
        // the display's mode; the presenter puts the back buffer's picture into it, 4:3 kept.
        coversDisplay_ = !parameters.Windowed;
        if (coversDisplay_) CoverDisplayWithSdlWindow(context_->PresentWindow(), true);
        // Presents wait for the display as often as the device was created to.
        StopPresenting();
        presenter_ = Presenter::ShowingInWindow(context_->PresentWindow(), context_->PresentContext(),
                                                context_->Profile(), d3d8::PresentIntervalOf(parameters));
        windowGoingToken_ = WhenSdlWindowGoes(context_->PresentWindow(), [this] { StopPresenting(); });
    }
    GL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GL_CHECK(glDepthMask(GL_TRUE));
    GL_CHECK(glStencilMask(0xFFFFFFFFu));
    StartDeviceImages(device, info);
    return D3D_OK;
}

// The device's surfaces and the presented image are made again at the new size, cleared as at
// creation; the framebuffers that drew into them go with them.
HRESULT Backend::BackBuffersResized(d3d8::ModelDevice& device) {
    context_->MakeCurrent();
    // The image the window shows goes: it is not shown again.
    if (presenter_) presenter_->TakeBackShownImage();
    GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    boundFramebuffer_ = 0;
    for (UINT i = 0; i < device.PresentParameters().BackBufferCount; ++i) targets_.Destroy(device.BackBuffer(i)->SurfaceId());
    if (device.AutoDepthStencil()) targets_.Destroy(device.AutoDepthStencil()->SurfaceId());
    glDeleteFramebuffers(1, &presentedFbo_);
    glDeleteTextures(1, &presentedTexture_);
    presentedFbo_ = presentedTexture_ = 0;
    FramebufferInfo info;
    if (!targets_.Framebuffer(*device.BackBuffer(0), device.AutoDepthStencil(), &info)) return D3DERR_NOTAVAILABLE;
    StartDeviceImages(device, info);
    return D3D_OK;
}

// At creation and at each new size alike: `info` is the first back buffer's framebuffer.
void Backend::StartDeviceImages(d3d8::ModelDevice& device, const FramebufferInfo& info) {
    d3d8::ModelSurface& backBuffer = *device.BackBuffer(0);
    presentedHasAlpha_ = info.colorHasAlpha;
    presentedWidth_ = backBuffer.Width();
    presentedHeight_ = backBuffer.Height();
    CreatePresentedImage(backBuffer, info.internalFormat, device.PresentParameters().SwapEffect);
    ClearDeviceSurfaces(device);
    pipeline_.Invalidate();
}

void Backend::StopPresenting() {
    if (windowGoingToken_ != 0) ForgetSdlWindowGoing(windowGoingToken_);
    windowGoingToken_ = 0;
    presenter_.reset();
}

bool Backend::BindTarget(const d3d8::DeviceState& state, FramebufferInfo* info) {
    if (state.renderTarget == nullptr || !targets_.Framebuffer(*state.renderTarget, state.depthStencil, info)) {
        return false;
    }
    BindDrawFramebuffer(info->fbo);
    return true;
}

void Backend::SetVertexAttributes(const d3d8::DrawDescription& draw, GLuint buffer, GLintptr base) {
    const VertexBinding binding{draw.layout.fvf, draw.stride, buffer, base};
    if (binding == vertexBinding_) return;
    vertexBinding_ = binding;
    const d3d8::FvfLayout& layout = draw.layout;
    const auto stride = static_cast<GLsizei>(draw.stride);
    bool bufferBound = false;
    // Only what differs from the vertex array's current state is sent: in a browser each call is
    // a command that the GPU process decodes while the frame waits for it.
    auto attribute = [&](GLuint location, int offset, GLint size, GLenum type, GLboolean normalised) {
        AttributeSource& sent = attributes_[location];
        if (offset == d3d8::kFvfAbsent) {
            if (sent.enabled) GL_CHECK(glDisableVertexAttribArray(location));
            sent.enabled = false;
            return;
        }
        if (!sent.enabled) GL_CHECK(glEnableVertexAttribArray(location));
        sent.enabled = true;
        const AttributeSource wanted{true, buffer, size, type, normalised, stride, base + offset};
        if (wanted == sent) return;
        if (!bufferBound) GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, buffer));
        bufferBound = true;
        GL_CHECK(glVertexAttribPointer(location, size, type, normalised, stride, ByteOffset(wanted.offset)));
        sent = wanted;
    };
    attribute(kAttribPosition, 0, static_cast<GLint>(layout.positionFloats), GL_FLOAT, GL_FALSE);
    attribute(kAttribNormal, layout.normalOffset, 3, GL_FLOAT, GL_FALSE);
    attribute(kAttribPointSize, layout.pointSizeOffset, 1, GL_FLOAT, GL_FALSE);
    // D3DCOLOR is B, G, R, A in memory; the shaders reorder the bytes.
    attribute(kAttribDiffuse, layout.diffuseOffset, 4, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(kAttribSpecular, layout.specularOffset, 4, GL_UNSIGNED_BYTE, GL_TRUE);
    for (UINT set = 0; set < d3d8::kMaxTexCoordSets; ++set) {
        attribute(kAttribTexCoord0 + set, set < layout.texCoordSets ? layout.texCoordOffset[set] : d3d8::kFvfAbsent,
                  static_cast<GLint>(std::max<UINT>(layout.texCoordFloats[set], 1)), GL_FLOAT, GL_FALSE);
    }
    // Blend weights (at most the four a vec4 holds; blending reads three) and UBYTE4 indices.
    attribute(kAttribBlendWeights, layout.blendWeights > 0 ? layout.weightsOffset : d3d8::kFvfAbsent,
              static_cast<GLint>(std::clamp<UINT>(layout.blendWeights, 1, 4)), GL_FLOAT, GL_FALSE);
    attribute(kAttribBlendIndices, layout.blendIndicesOffset, 4, GL_UNSIGNED_BYTE, GL_FALSE);
}

void Backend::BindTextures(const d3d8::DeviceState& state, const ProgramKey& key) {
    for (int stage = 0; stage < key.stageCount; ++stage) {
        if (!key.stage[stage].textureBound || !StageSamplesTexture(key.stage[stage])) continue;
        const GLTexture* texture = textures_.Prepare(*state.textures[stage]);
        const auto unit = static_cast<GLuint>(stage);
        GL_CHECK(glActiveTexture(GL_TEXTURE0 + unit));
        GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture->name));
        GL_CHECK(glBindSampler(unit, samplers_.Get(state.stageStates[stage])));
    }
}

// Vertices go to GL as a buffer and the offset of vertex 0 as the indices count; the base vertex
// of indexed draws moves that offset (glDrawElementsBaseVertex is not in ES 3.0).
void Backend::Submit(const d3d8::DrawDescription& draw, bool reorderForFlatShading) {
    const std::size_t stride = draw.stride;
    GLuint buffer = 0;
    GLintptr base = 0;
    GLint first = 0;
    if (!draw.userPointer) {
        buffer = buffers_.Prepare(GL_ARRAY_BUFFER, draw.vertices.resourceId, draw.vertices.version, draw.vertices.data,
                                  draw.vertices.size);
        base = draw.indexed ? static_cast<GLintptr>(std::size_t{draw.baseVertex} * stride) : 0;
        first = static_cast<GLint>(draw.firstVertex);
    } else if (!draw.indexed) {
        buffer = vertexStream_.Name();
        base = vertexStream_.Append(draw.vertices.data + draw.firstVertex * stride, draw.vertexCount * stride);
    } else {
        // Only the vertices the indices may address are copied, with room before them so that
        // the indices need no rebasing.
        const std::size_t lead = std::size_t{draw.minIndex} * stride;
        const BYTE* firstVertex = draw.vertices.data + (std::size_t{draw.baseVertex} + draw.minIndex) * stride;
        buffer = vertexStream_.Name();
        base = vertexStream_.Append(firstVertex, std::size_t{draw.numVertices} * stride, lead) -
               static_cast<GLintptr>(lead);
    }
    SetVertexAttributes(draw, buffer, base);
    if (reorderForFlatShading) {
        SubmitLastVertexFirst(draw, first);
        return;
    }
    const GLenum mode = PrimitiveMode(draw.type);
    if (!draw.indexed) {
        GL_CHECK(glDrawArrays(mode, first, static_cast<GLsizei>(draw.vertexCount)));
        return;
    }
    const std::size_t indexSize = static_cast<std::size_t>(IndexSize(draw.indexFormat));
    GLintptr offset = 0;
    if (draw.userPointer) {
        offset = indexStream_.Append(draw.indices.data + std::size_t{draw.firstIndex} * indexSize,
                                     std::size_t{draw.indexCount} * indexSize);
    } else {
        const GLuint indices = buffers_.Prepare(GL_ELEMENT_ARRAY_BUFFER, draw.indices.resourceId, draw.indices.version,
                                                draw.indices.data, draw.indices.size);
        GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices));
        offset = static_cast<GLintptr>(std::size_t{draw.firstIndex} * indexSize);
    }
    GL_CHECK(glDrawElements(mode, static_cast<GLsizei>(draw.indexCount), IndexType(draw.indexFormat),
                            ByteOffset(offset)));
}

// ES takes a flat-shaded triangle's colours from its last vertex and cannot be told otherwise:
// the triangles are drawn as a list whose vertices are rotated so that the one Direct3D takes
// (GL's first-vertex convention, as desktop GL draws it) comes last. Rotation keeps the winding.
void Backend::SubmitLastVertexFirst(const d3d8::DrawDescription& draw, GLint first) {
    const std::size_t indexSize = static_cast<std::size_t>(IndexSize(draw.indexFormat));
    auto vertex = [&](UINT i) -> GLuint {
        if (!draw.indexed) return static_cast<GLuint>(first) + i;
        const BYTE* at = draw.indices.data + (std::size_t{draw.firstIndex} + i) * indexSize;
        if (indexSize == 4) {
            std::uint32_t value;
            std::memcpy(&value, at, 4);
            return value;
        }
        std::uint16_t value;
        std::memcpy(&value, at, 2);
        return value;
    };
    std::vector<GLuint>& list = reorderedIndices_;
    list.clear();
    for (UINT t = 0; t < draw.primitiveCount; ++t) {
        GLuint a = 0, b = 0, c = 0;  // (a, b, c) in GL's winding, c the provoking vertex
        switch (draw.type) {
        case D3DPT_TRIANGLESTRIP:
            // Odd triangles of a strip run (t + 1, t, t + 2).
            if (t % 2 == 0) {
                a = vertex(t + 1), b = vertex(t + 2), c = vertex(t);
            } else {
                a = vertex(t + 2), b = vertex(t + 1), c = vertex(t);
            }
            break;
        case D3DPT_TRIANGLEFAN:
            a = vertex(t + 2), b = vertex(0), c = vertex(t + 1);
            break;
        default:
            a = vertex(3 * t + 1), b = vertex(3 * t + 2), c = vertex(3 * t);
            break;
        }
        list.insert(list.end(), {a, b, c});
    }
    const GLintptr offset = indexStream_.Append(list.data(), list.size() * sizeof(GLuint));
    GL_CHECK(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.size()), GL_UNSIGNED_INT, ByteOffset(offset)));
}

HRESULT Backend::Draw(const d3d8::DeviceState& state, const d3d8::DrawDescription& draw) {
    context_->MakeCurrent();
    FramebufferInfo target;
    if (!BindTarget(state, &target)) return d3d8::Refuse(d3d8::Failure::TargetUnusable);
    bool usable[kMaxStages];
    for (int stage = 0; stage < kMaxStages; ++stage) {
        usable[stage] = state.textures[stage] != nullptr && textures_.Prepare(*state.textures[stage]) != nullptr;
    }
    const ProgramKey key = BuildProgramKey(state, draw, usable);
    const bool es = context_->Es();
    if (es && state.renderStates[D3DRS_FILLMODE] != D3DFILL_SOLID) return d3d8::Refuse(d3d8::Failure::FillMode);
    if (key.points && state.RenderStateFloat(D3DRS_POINTSIZE_MIN) > context_->Limits().maxPointSize) {
        return d3d8::Refuse(d3d8::Failure::PointSizeRange);
    }
    Program* program = programs_.Get(key);
    if (program == nullptr) return D3DERR_DRIVERINTERNALERROR;
    // Buffers and textures still follow their versions at the next draw that is drawn.
    if (PixelWorkSkipped()) return D3D_OK;
    if (program->Name() != boundProgram_) {
        GL_CHECK(glUseProgram(program->Name()));
        boundProgram_ = program->Name();
    }
    BuildUniforms(state, context_->Limits().maxPointSize, &uniforms_);
    program->Upload(uniforms_);
    BindTextures(state, key);
    if (key.blendMatrices > 0) blendMatrices_.Bind(state);
    pipeline_.Apply(ComputePipeline(state, target));
    const bool triangles = draw.type >= D3DPT_TRIANGLELIST && draw.type <= D3DPT_TRIANGLEFAN;
    Submit(draw, es && key.flatShading && triangles);
    return D3D_OK;
}

HRESULT Backend::Clear(const d3d8::DeviceState& state, const d3d8::ClearDescription& clear) {
    context_->MakeCurrent();
    FramebufferInfo target;
    if (!BindTarget(state, &target)) return d3d8::Refuse(d3d8::Failure::TargetUnusable);
    if (PixelWorkSkipped()) return D3D_OK;
    float colour[4];
    UnpackColor(clear.colour, colour);
    // Targets without alpha keep alpha at 1 (see the colour mask of draws).
    if (!target.colorHasAlpha) colour[3] = 1.0f;
    // Write masks do not limit Clear: open them, and restore through the pipeline cache.
    GL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GL_CHECK(glDepthMask(GL_TRUE));
    GL_CHECK(glStencilMask(0xFFFFFFFFu));
    GL_CHECK(glEnable(GL_SCISSOR_TEST));
    const bool depth = (clear.flags & D3DCLEAR_ZBUFFER) && target.hasDepth;
    const bool stencil = (clear.flags & D3DCLEAR_STENCIL) && target.hasStencil;
    const auto stencilValue = static_cast<GLint>(clear.stencil & 0xFF);
    for (const D3DRECT& r : clear.rects) {
        GL_CHECK(glScissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1));
        if (clear.flags & D3DCLEAR_TARGET) GL_CHECK(glClearBufferfv(GL_COLOR, 0, colour));
        if (depth && stencil) {
            GL_CHECK(glClearBufferfi(GL_DEPTH_STENCIL, 0, clear.z, stencilValue));
        } else if (depth) {
            GL_CHECK(glClearBufferfv(GL_DEPTH, 0, &clear.z));
        } else if (stencil) {
            GL_CHECK(glClearBufferiv(GL_STENCIL, 0, &stencilValue));
        }
    }
    GL_CHECK(glDisable(GL_SCISSOR_TEST));
    pipeline_.Invalidate();
    return D3D_OK;
}

HRESULT Backend::Present(const d3d8::DeviceState& state, const d3d8::PresentDescription& present) {
    context_->MakeCurrent();
    d3d8::ModelSurface& backBuffer = *present.backBuffer;
    FramebufferInfo source;
    if (!targets_.Framebuffer(backBuffer, nullptr, &source)) return d3d8::Refuse(d3d8::Failure::TargetUnusable);
    const auto w = static_cast<GLint>(backBuffer.Width()), h = static_cast<GLint>(backBuffer.Height());
    // Blits honour the colour mask: open it, the pipeline cache restores it at the next draw.
    GL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    pipeline_.Invalidate();
    // The image the window shows is about to be drawn into again (or copied over).
    if (presenter_) presenter_->TakeBackShownImage();
    if (exchangesBackBuffer_ && !KeepsBackBuffer(present.swapEffect)) {
        // The finished back buffer becomes the presented image as it is, still being drawn; the
        // next frame draws into the image presented before. A copy here would make the caller
        // wait until the frame is drawn (Mesa's software rasteriser waits for every queued draw
        // before any later draw or blit that reads what they drew).
        presentedTexture_ = targets_.ExchangeTexture(backBuffer, presentedTexture_);
        AttachPresentedImage();
    } else if (!PixelWorkSkipped()) {
        // The presented image is kept (resolved from multisampling) for read-back.
        BlitFramebuffer(source.fbo, presentedFbo_, w, h);
    }
    // A frame without pixels has nothing to show: its copies would be most of its cost.
    const bool shown = presenter_ && !PixelWorkSkipped();
    GLsync drawn = shown ? glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr;
    LimitFramesInFlight();
    if (shown) {
        PresentedFrame frame{presentedTexture_, drawn, w, h, w, h, present.interval};
        if (!context_->Offscreen()) context_->DrawableSize(&frame.drawableWidth, &frame.drawableHeight);
        presenter_->Show(frame);
    }
    return D3D_OK;
}

// At most one frame is drawn while the program goes on, as with a GPU's queue: Present hands the
// frame to the rasteriser and returns at once unless the frame before is still being drawn.
void Backend::LimitFramesInFlight() {
#ifndef __EMSCRIPTEN__  // WebGL waits on no fence; the browser keeps its own count of frames in flight.
    // Long enough for any frame; a lost context does not hang the program.
    constexpr GLuint64 kFenceTimeoutNs = GLuint64{10} * 1000 * 1000 * 1000;
    GLsync previous = frameFence_;
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (previous != nullptr) {
        glClientWaitSync(previous, 0, kFenceTimeoutNs);
        glDeleteSync(previous);
    }
#endif
}

void Backend::ResourceDestroyed(std::uint64_t id) {
    context_->MakeCurrent();
    // GL reuses the names of deleted framebuffers: forget which one is bound.
    GL_CHECK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    boundFramebuffer_ = 0;
    // Deleting a buffer unbinds it from the vertex attributes; its name may come back.
    vertexBinding_ = {};
    for (AttributeSource& attribute : attributes_) attribute.offset = -1;
    targets_.Destroy(id);
    textures_.Destroy(id);
    buffers_.Destroy(id);
}

HRESULT Backend::LockSurface(d3d8::ModelSurface& surface, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (surface.Kind() == d3d8::SurfaceKind::DepthStencil || surface.MultiSample() != D3DMULTISAMPLE_NONE) {
        return d3d8::Refuse(d3d8::Failure::NotLockable);
    }
    context_->MakeCurrent();
    picture::ArgbImage image;
    if (!targets_.ReadColor(surface, &image)) return d3d8::Refuse(d3d8::Failure::NotReadable);
    const UINT bytesPerPixel = d3d8::BytesPerPixel(surface.Format());
    const UINT pitch = surface.Width() * bytesPerPixel;
    LockedSurface& lock = locks_[&surface];
    lock.bytes.assign(std::size_t{pitch} * surface.Height(), 0);
    lock.readOnly = (flags & D3DLOCK_READONLY) != 0;
    for (UINT y = 0; y < surface.Height(); ++y) {
        d3d8::RowFromArgb(surface.Format(), &image.pixels[std::size_t{y} * image.width], &lock.bytes[std::size_t{y} * pitch],
                          surface.Width());
    }
    const UINT x0 = rect ? static_cast<UINT>(rect->left) : 0;
    const UINT y0 = rect ? static_cast<UINT>(rect->top) : 0;
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = lock.bytes.data() + std::size_t{y0} * pitch + std::size_t{x0} * bytesPerPixel;
    return D3D_OK;
}

HRESULT Backend::UnlockSurface(d3d8::ModelSurface& surface) {
    auto found = locks_.find(&surface);
    if (found == locks_.end()) return d3d8::Refuse(d3d8::Failure::NotLocked);
    HRESULT result = D3D_OK;
    if (!found->second.readOnly) {
        context_->MakeCurrent();
        const UINT pitch = surface.Width() * d3d8::BytesPerPixel(surface.Format());
        std::vector<DWORD> argb(std::size_t{surface.Width()} * surface.Height());
        for (UINT y = 0; y < surface.Height(); ++y) {
            d3d8::RowToArgb(surface.Format(), &found->second.bytes[std::size_t{y} * pitch],
                            &argb[std::size_t{y} * surface.Width()], surface.Width());
        }
        if (!targets_.WriteColor(surface, argb.data())) result = d3d8::Refuse(d3d8::Failure::NotReadable);
    }
    locks_.erase(found);
    return result;
}

HRESULT Backend::ReadSurface(d3d8::ModelSurface& surface, picture::ArgbImage* image) {
    if (surface.Kind() == d3d8::SurfaceKind::DepthStencil) return d3d8::Refuse(d3d8::Failure::DepthSurfaceRead);
    context_->MakeCurrent();
    return targets_.ReadColor(surface, image) ? D3D_OK : d3d8::Refuse(d3d8::Failure::NotReadable);
}

HRESULT Backend::ReadPresented(picture::ArgbImage* image) {
    context_->MakeCurrent();
    // What the program reads is what the window shows.
    if (presenter_) presenter_->WaitUntilShown();
    image->width = presentedWidth_;
    image->height = presentedHeight_;
    image->pixels.assign(std::size_t{image->width} * image->height, 0);
    GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, presentedFbo_));
    ReadArgbPixels(context_->Profile(), image->width, image->height, image->pixels.data());
    FinishReadBack(image);
    return D3D_OK;
}

void Backend::FinishReadBack(picture::ArgbImage* image) const {
    if (!presentedHasAlpha_) {
        for (DWORD& pixel : image->pixels) pixel |= 0xFF000000u;
    }
}

// The presenting thread reads the frames: reading a frame waits until it is drawn, which here
// would keep the caller from going on to the next frame. An offscreen device gets a thread for it.
HRESULT Backend::KeepPresentedCopies(bool on) {
    context_->MakeCurrent();
    if (on && !presenter_) {
        if (!context_->MakeReaderContext()) return d3d8::Refuse(d3d8::Failure::NotReadable);
        presenter_ = Presenter::ReadingBack(context_->ReaderWindow(), context_->ReaderContext(), context_->Profile());
    }
    if (presenter_) presenter_->KeepCopies(on);
    return D3D_OK;
}

HRESULT Backend::ReadPresentedCopy(UINT framesAgo, picture::ArgbImage* image) {
    if (!presenter_ || !presenter_->ReadCopy(framesAgo, image)) return d3d8::Refuse(d3d8::Failure::NothingPresented);
    FinishReadBack(image);
    return D3D_OK;
}

}  // namespace gl
