// Fixed-function raster state from Direct3D render states to GL.
#include "platform/d3d8/gl/glpipeline.h"

#include <cstring>

#include "platform/d3d8/gl/glcheck.h"
#include "platform/d3d8/gl/glenums.h"

namespace gl {

namespace {

// Reads one render state as its raw DWORD. The type indexes the array directly, with no range
// check.
DWORD RS(const d3d8::DeviceState& state, D3DRENDERSTATETYPE type) {
    return state.renderStates[type];
}

// Translates both factors through BlendFactor first and then lets the BOTH* cases replace the
// destination. With SRCBLEND = BOTHSRCALPHA and DESTBLEND = ONE, the table gives GL_SRC_ALPHA and
// GL_ONE, and the override turns the pair into GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
void SetBlend(const d3d8::DeviceState& state, PipelineValues* v) {
    v->blend = RS(state, D3DRS_ALPHABLENDENABLE) ? GL_TRUE : GL_FALSE;
    const DWORD source = RS(state, D3DRS_SRCBLEND);
    v->blendSource = BlendFactor(source);
    v->blendDest = BlendFactor(RS(state, D3DRS_DESTBLEND));
    // The BOTH* source factors set the destination factor too, overriding DESTBLEND.
    if (source == D3DBLEND_BOTHSRCALPHA) v->blendDest = GL_ONE_MINUS_SRC_ALPHA;
    if (source == D3DBLEND_BOTHINVSRCALPHA) v->blendDest = GL_SRC_ALPHA;
    v->blendEquation = BlendEquation(RS(state, D3DRS_BLENDOP));
}

void SetDepthStencil(const d3d8::DeviceState& state, const FramebufferInfo& target, PipelineValues* v) {
    // A target without a depth buffer forces the test off whatever ZENABLE says. Any value other
    // than D3DZB_FALSE, so D3DZB_USEW too, gives the ordinary depth test.
    v->depthTest = target.hasDepth && RS(state, D3DRS_ZENABLE) != D3DZB_FALSE ? GL_TRUE : GL_FALSE;
    // Uses the depthTest just computed, so it must come after it: no depth buffer or no test also
    // means no depth writes.
    v->depthWrite = v->depthTest && RS(state, D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE;
    v->depthFunc = CompareFunc(RS(state, D3DRS_ZFUNC));
    v->stencilTest = target.hasStencil && RS(state, D3DRS_STENCILENABLE) ? GL_TRUE : GL_FALSE;
    v->stencilFunc = CompareFunc(RS(state, D3DRS_STENCILFUNC));
    v->stencilFail = StencilOp(RS(state, D3DRS_STENCILFAIL));
    v->stencilDepthFail = StencilOp(RS(state, D3DRS_STENCILZFAIL));
    v->stencilPass = StencilOp(RS(state, D3DRS_STENCILPASS));
    // Keeps the low eight bits, the range of an 8-bit stencil buffer: 0x1FF becomes 0xFF.
    v->stencilRef = static_cast<GLint>(RS(state, D3DRS_STENCILREF) & 0xFF);
    v->stencilMask = RS(state, D3DRS_STENCILMASK);
    v->stencilWriteMask = RS(state, D3DRS_STENCILWRITEMASK);
}

void SetRaster(const d3d8::DeviceState& state, const FramebufferInfo& target, PipelineValues* v) {
    // Front faces are clockwise on screen (glFrontFace is set once to match); CCW culls the
    // back faces, CW the front faces.
    const DWORD cull = RS(state, D3DRS_CULLMODE);
    v->cull = cull == D3DCULL_CW || cull == D3DCULL_CCW ? GL_TRUE : GL_FALSE;
    // With culling off this is still GL_BACK, so glCullFace gets a valid value in that case as
    // well.
    v->cullFace = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
    const DWORD mask = RS(state, D3DRS_COLORWRITEENABLE);
    v->colorMask[0] = (mask & D3DCOLORWRITEENABLE_RED) ? GL_TRUE : GL_FALSE;
    v->colorMask[1] = (mask & D3DCOLORWRITEENABLE_GREEN) ? GL_TRUE : GL_FALSE;
    v->colorMask[2] = (mask & D3DCOLORWRITEENABLE_BLUE) ? GL_TRUE : GL_FALSE;
    // A target without alpha keeps its alpha at 1, so destination alpha reads as Direct3D's does.
    v->colorMask[3] = (mask & D3DCOLORWRITEENABLE_ALPHA) && target.colorHasAlpha ? GL_TRUE : GL_FALSE;
    v->polygonMode = PolygonMode(RS(state, D3DRS_FILLMODE));
    // X and Y pass through without a flip: images keep row 0 at the top, and the flip happens when
    // a frame is copied into the window.
    const D3DVIEWPORT8& vp = state.viewport;
    v->viewport[0] = static_cast<GLint>(vp.X);
    v->viewport[1] = static_cast<GLint>(vp.Y);
    v->viewport[2] = static_cast<GLint>(vp.Width);
    v->viewport[3] = static_cast<GLint>(vp.Height);
    v->depthRange[0] = vp.MinZ;
    v->depthRange[1] = vp.MaxZ;
    v->multisample = RS(state, D3DRS_MULTISAMPLEANTIALIAS) ? GL_TRUE : GL_FALSE;
    v->sampleMask = RS(state, D3DRS_MULTISAMPLEMASK);
}

void Enable(GLenum capability, GLboolean on) {
    if (on) {
        GL_CHECK(glEnable(capability));
    } else {
        GL_CHECK(glDisable(capability));
    }
}

}  // namespace

// Depends on its arguments alone and makes no GL calls. Between them the three helpers set every
// field; a new field needs a value in one of them and a comparison in PipelineCache::Apply.
PipelineValues ComputePipeline(const d3d8::DeviceState& state, const FramebufferInfo& target) {
    PipelineValues v{};
    SetBlend(state, &v);
    SetDepthStencil(state, target, &v);
    SetRaster(state, target, &v);
    return v;
}

// Compares field by field with the values sent last and calls GL for the differences. If two draws
// differ only in a stencil reference of 1 and then 2, the second costs one glStencilFunc call. The
// context must be current, and state changed elsewhere must be followed by Invalidate, or a stale
// match here skips a needed call.
void PipelineCache::Apply(const PipelineValues& v) {
    PipelineValues& c = current_;
    // True on the first call and after Invalidate: current_ then says nothing about GL, so the
    // comparisons are bypassed.
    const bool all = !valid_;
    if (all || v.blend != c.blend) Enable(GL_BLEND, v.blend);
    // GL takes both factors in one call, so a change to either sends the pair. The stencil
    // function and stencil operations below are grouped for the same reason.
    if (all || v.blendSource != c.blendSource || v.blendDest != c.blendDest) {
        GL_CHECK(glBlendFunc(v.blendSource, v.blendDest));
    }
    if (all || v.blendEquation != c.blendEquation) GL_CHECK(glBlendEquation(v.blendEquation));
    if (all || v.depthTest != c.depthTest) Enable(GL_DEPTH_TEST, v.depthTest);
    // This mask also limits glClear, as do the stencil write mask and the colour mask below.
    if (all || v.depthWrite != c.depthWrite) GL_CHECK(glDepthMask(v.depthWrite));
    if (all || v.depthFunc != c.depthFunc) GL_CHECK(glDepthFunc(v.depthFunc));
    if (all || v.stencilTest != c.stencilTest) Enable(GL_STENCIL_TEST, v.stencilTest);
    if (all || v.stencilFunc != c.stencilFunc || v.stencilRef != c.stencilRef || v.stencilMask != c.stencilMask) {
        GL_CHECK(glStencilFunc(v.stencilFunc, v.stencilRef, v.stencilMask));
    }
    if (all || v.stencilFail != c.stencilFail || v.stencilDepthFail != c.stencilDepthFail ||
        v.stencilPass != c.stencilPass) {
        GL_CHECK(glStencilOp(v.stencilFail, v.stencilDepthFail, v.stencilPass));
    }
    if (all || v.stencilWriteMask != c.stencilWriteMask) GL_CHECK(glStencilMask(v.stencilWriteMask));
    if (all || v.cull != c.cull) Enable(GL_CULL_FACE, v.cull);
    if (all || v.cullFace != c.cullFace) GL_CHECK(glCullFace(v.cullFace));
    if (all || std::memcmp(v.colorMask, c.colorMask, sizeof(v.colorMask)) != 0) {
        GL_CHECK(glColorMask(v.colorMask[0], v.colorMask[1], v.colorMask[2], v.colorMask[3]));
    }
    // ES draws solid only (the backend refuses other fill modes there), and multisamples every
    // draw into a multisampled target with all samples.
    const bool desktop = profile_ == Profile::Desktop;
    if (desktop && (all || v.polygonMode != c.polygonMode)) GL_CHECK(glPolygonMode(GL_FRONT_AND_BACK, v.polygonMode));
    if (all || std::memcmp(v.viewport, c.viewport, sizeof(v.viewport)) != 0) {
        GL_CHECK(glViewport(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]));
    }
    if (all || v.depthRange[0] != c.depthRange[0] || v.depthRange[1] != c.depthRange[1]) {
        GL_CHECK(glDepthRangef(v.depthRange[0], v.depthRange[1]));
    }
    if (desktop && (all || v.multisample != c.multisample)) Enable(GL_MULTISAMPLE, v.multisample);
    // Mask word 0 covers samples 0 to 31, which is all a 32-bit Direct3D mask can describe.
    if (desktop && (all || v.sampleMask != c.sampleMask)) GL_CHECK(glSampleMaski(0, v.sampleMask));
    // Comes last because c refers to current_: storing earlier would make the remaining
    // comparisons find no difference.
    current_ = v;
    valid_ = true;
}

}  // namespace gl
