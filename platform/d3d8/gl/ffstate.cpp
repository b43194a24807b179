// Program keys and uniform values from the device state: which lights and colour sources,
// which stages run, how each stage gets its coordinates; and the lights moved to camera space.
#include "platform/d3d8/gl/ffstate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/d3d8/gl/ffblend.h"
#include "platform/d3d8/gl/fffog.h"

namespace gl {

namespace {

using d3d8::DeviceState;
using d3d8::DrawDescription;

DWORD RS(const DeviceState& state, D3DRENDERSTATETYPE type) {
    // The value is the raw DWORD. States that hold floats need their bits reinterpreted, which
    // BuildUniforms does through RenderStateFloat.
    return state.renderStates[type];
}

// Falls back to the material for D3DMCS_MATERIAL, for unknown values, and when the vertex lacks
// the colour asked for, so the key never names an input that the vertex doesn't supply.
ColorSource ResolveSource(DWORD source, bool hasDiffuse, bool hasSpecular) {
    if (source == D3DMCS_COLOR1 && hasDiffuse) return ColorSource::Diffuse;
    if (source == D3DMCS_COLOR2 && hasSpecular) return ColorSource::Specular;
    return ColorSource::Material;
}

// Reads key->hasDiffuse and key->hasSpecular, so BuildProgramKey must fill them in first. It
// appends to lightType from the current lightCount and so expects a key that holds no lights yet.
void SetLightingKey(const DeviceState& state, ProgramKey* key) {
    key->localViewer = RS(state, D3DRS_LOCALVIEWER) != 0;
    key->normalizeNormals = RS(state, D3DRS_NORMALIZENORMALS) != 0;
    // Colour sources apply only with COLORVERTEX, and only when the vertex has that colour.
    if (RS(state, D3DRS_COLORVERTEX)) {
        const bool d = key->hasDiffuse, s = key->hasSpecular;
        key->diffuseSource = ResolveSource(RS(state, D3DRS_DIFFUSEMATERIALSOURCE), d, s);
        key->ambientSource = ResolveSource(RS(state, D3DRS_AMBIENTMATERIALSOURCE), d, s);
        key->specularSource = ResolveSource(RS(state, D3DRS_SPECULARMATERIALSOURCE), d, s);
        key->emissiveSource = ResolveSource(RS(state, D3DRS_EMISSIVEMATERIALSOURCE), d, s);
    }
    std::array<const D3DLIGHT8*, D3D8_MAX_LIGHTS> lights{};
    const UINT count = state.ActiveLights(&lights);
    for (UINT i = 0; i < count; ++i) {
        const DWORD type = lights[i]->Type;
        // Lights of an unknown type are left out, as other implementations do.
        if (type >= D3DLIGHT_POINT && type <= D3DLIGHT_DIRECTIONAL) {
            // Skipped lights leave no gap: active types 1, 9, 2 give lightType {1, 2} and
            // lightCount 2. SetLightUniforms filters the same list in the same order, so entry i
            // here describes the light whose rows start at i * kLightRows. Change both filters
            // together.
            key->lightType[key->lightCount++] = static_cast<std::uint8_t>(type);
        }
    }
}

bool ArgIsTexture(DWORD arg) {
    // The mask strips the modifier bits, so a complemented or alpha-replicated texture argument
    // still counts as a texture.
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

// Whether the colour op reads the stage's texture through one of its active arguments.
bool ColorArgsReadTexture(const std::array<DWORD, D3D8_TEXTURESTAGESTATE_COUNT>& s) {
    const DWORD op = s[D3DTSS_COLOROP];
    // COLORARG0 is an operand of only the two three-argument ops. For other ops it may hold a
    // stale D3DTA_TEXTURE, which must not count as a read.
    const bool arg0 = (op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP) && ArgIsTexture(s[D3DTSS_COLORARG0]);
    const bool arg1 = op != D3DTOP_SELECTARG2 && ArgIsTexture(s[D3DTSS_COLORARG1]);
    const bool arg2 = op != D3DTOP_SELECTARG1 && ArgIsTexture(s[D3DTSS_COLORARG2]);
    return arg0 || arg1 || arg2;
}

// Saturates instead of truncating, so 0x101 becomes 0xFF and can't pass for the valid value 1.
std::uint8_t Byte(DWORD value) {
    return static_cast<std::uint8_t>(std::min<DWORD>(value, 0xFF));
}

// Fills the stages from 0 up to the first one that ends the cascade. Later stages keep their
// default keys whatever their state says, so leftover settings there don't select a different
// program.
void SetStageKeys(const DeviceState& state, const bool textureUsable[kMaxStages], ProgramKey* key) {
    for (int stage = 0; stage < kMaxStages; ++stage) {
        const auto& s = state.stageStates[stage];
        if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        // A stage whose colour reads a texture that is not there ends the cascade, as on Windows.
        if (!textureUsable[stage] && ColorArgsReadTexture(s)) break;
        StageKey& k = key->stage[stage];
        k.colorOp = Byte(s[D3DTSS_COLOROP]);
        k.colorArg0 = Byte(s[D3DTSS_COLORARG0]);
        k.colorArg1 = Byte(s[D3DTSS_COLORARG1]);
        k.colorArg2 = Byte(s[D3DTSS_COLORARG2]);
        k.alphaOp = Byte(s[D3DTSS_ALPHAOP]);
        k.alphaArg0 = Byte(s[D3DTSS_ALPHAARG0]);
        k.alphaArg1 = Byte(s[D3DTSS_ALPHAARG1]);
        k.alphaArg2 = Byte(s[D3DTSS_ALPHAARG2]);
        k.resultTemp = (s[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        k.textureBound = textureUsable[stage];
        // The loop stops at the first inactive stage, so this is both a count and a bound: with
        // stages 0 and 1 active and stage 2 disabled it ends at 2, even if stage 3 is set up.
        key->stageCount = static_cast<std::uint8_t>(stage + 1);
    }
}

// Needs stageCount, the stage keys and pretransformed already in the key. Stages that don't sample
// a texture keep the default coordinate key, so their coordinate state doesn't affect the choice
// of program.
void SetTexCoordKeys(const DeviceState& state, ProgramKey* key) {
    for (int stage = 0; stage < key->stageCount; ++stage) {
        const StageKey& k = key->stage[stage];
        if (!k.textureBound || !StageSamplesTexture(k)) continue;
        // The low word picks the coordinate set and the high word the generation mode: 0x00020001
        // gives set 1 and mode 2, camera-space position.
        const DWORD index = state.stageStates[stage][D3DTSS_TEXCOORDINDEX];
        VertexStageKey& tc = key->texCoord[stage];
        tc.coordSet = Byte(index & 0xFFFF);
        // Pre-transformed vertices take their coordinates as they are.
        if (key->pretransformed) continue;
        const DWORD gen = index >> 16;
        // The cast relies on TexGen listing its first four values in the order of the D3DTSS_TCI
        // modes 0 to 3. Larger modes fall back to the vertex's own coordinates.
        tc.texGen = gen <= 3 ? static_cast<TexGen>(gen) : TexGen::PassThru;
        // COUNT1 and DISABLE leave the coordinates untransformed.
        const DWORD flags = state.stageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
        const DWORD count = flags & 0xFF;
        tc.transformCount = count >= 2 && count <= 4 ? static_cast<std::uint8_t>(count) : 0;
        // Projection counts only together with a transform: flags 0x103 give count 3 and
        // projected, while 0x100 alone gives neither.
        tc.projected = tc.transformCount != 0 && (flags & D3DTTFF_PROJECTED) != 0;
    }
}

void CopyColor(const D3DCOLORVALUE& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// D3DCOLOR packs A, R, G, B from the high byte down, and the output order is r, g, b, a:
// 0x80FF4000 becomes about (1.0, 0.251, 0.0, 0.502).
void UnpackColor(D3DCOLOR c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>(c >> 24) / 255.0f;
}

// Row vector (x, y, z, w) times m.
void Transform(const D3DMATRIX& m, float x, float y, float z, float w, float out[4]) {
    for (int col = 0; col < 4; ++col) {
        out[col] = x * m.m[0][col] + y * m.m[1][col] + z * m.m[2][col] + w * m.m[3][col];
    }
}

void SetLightRows(const D3DLIGHT8& light, const D3DMATRIX& view, float rows[kLightRows][4]) {
    CopyColor(light.Diffuse, rows[LightDiffuseRow]);
    CopyColor(light.Specular, rows[LightSpecularRow]);
    CopyColor(light.Ambient, rows[LightAmbientRow]);
    Transform(view, light.Position.x, light.Position.y, light.Position.z, 1.0f, rows[LightPositionRow]);
    float* direction = rows[LightDirectionRow];
    Transform(view, light.Direction.x, light.Direction.y, light.Direction.z, 0.0f, direction);
    // The length is taken after the transform because a view matrix with scale changes it. A zero
    // direction stays zero instead of being divided by zero.
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (int i = 0; i < 3 && length > 0.0f; ++i) direction[i] /= length;
    direction[3] = 0.0f;
    float* attenuation = rows[LightAttenuationRow];
    attenuation[0] = light.Range;
    attenuation[1] = light.Falloff;
    attenuation[2] = light.Attenuation0;
    attenuation[3] = light.Attenuation1;
    // Theta and Phi are full cone angles; the cone test uses the cosines of their halves.
    float* cone = rows[LightConeRow];
    // The third attenuation factor sits here because range, falloff and the first two fill the
    // attenuation row.
    cone[0] = light.Attenuation2;
    cone[1] = std::cos(light.Theta * 0.5f);
    // A Phi of 90 degrees, about 1.571 radians, is stored as cos(45 degrees), about 0.707.
    cone[2] = std::cos(light.Phi * 0.5f);
    cone[3] = 0.0f;
}

void SetLightUniforms(const DeviceState& state, LightUniforms* out) {
    // Clears the rows of unused slots, so no light from an earlier draw remains. It must come
    // before the ambient colour is written, since that lives in the same struct.
    std::memset(out, 0, sizeof(*out));
    std::array<const D3DLIGHT8*, D3D8_MAX_LIGHTS> lights{};
    const UINT count = state.ActiveLights(&lights);
    int slot = 0;
    for (UINT i = 0; i < count; ++i) {
        if (lights[i]->Type < D3DLIGHT_POINT || lights[i]->Type > D3DLIGHT_DIRECTIONAL) continue;
        // Each light takes kLightRows consecutive rows, seven at present, so slot 1 starts at row
        // 7. The slot advances only for accepted lights, to stay in step with lightType in the
        // key.
        SetLightRows(*lights[i], state.view, &out->rows[slot * kLightRows]);
        ++slot;
    }
    UnpackColor(RS(state, D3DRS_AMBIENT), out->ambient);
}

}  // namespace

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int row = 0; row < 4; ++row) {
        // Each row of the product is that row of a taken as a row vector through b, so a vector
        // times the result goes through a first and then b.
        Transform(b, a.m[row][0], a.m[row][1], a.m[row][2], a.m[row][3], r.m[row]);
    }
    return r;
}

void NormalMatrix(const D3DMATRIX& wv, float out[9]) {
    const auto& m = wv.m;
    // Cofactors of the upper 3 x 3: the inverse transpose is cofactor / determinant.
    float c[3][3];
    // The cofactor signs are folded into the order of the subtractions, so no separate negation
    // follows. The cofactors are already in inverse-transpose layout and need no transposing.
    c[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    c[0][1] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    c[0][2] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    c[1][0] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    c[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    c[1][2] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    c[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    c[2][1] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    c[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // Expands along the first row, reusing its cofactors. For a scale of (2, 1, 1) the diagonal
    // cofactors are 1, 2, 2 and det is 2, giving a diagonal of 0.5, 1, 1.
    const float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    // A singular matrix has no inverse; its cofactors still give the normals a direction.
    const float scale = det != 0.0f ? 1.0f / det : 1.0f;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            out[row * 3 + col] = c[row][col] * scale;
        }
    }
}

ProgramKey BuildProgramKey(const DeviceState& state, const DrawDescription& draw,
                           const bool textureUsable[kMaxStages]) {
    // Fields not assigned on the path taken below keep ProgramKey's defaults, such as the light
    // and colour source fields when lighting is off.
    ProgramKey key;
    const d3d8::FvfLayout& layout = draw.layout;
    key.pretransformed = layout.transformed;
    key.hasNormal = layout.normalOffset != d3d8::kFvfAbsent;
    key.hasPointSize = layout.pointSizeOffset != d3d8::kFvfAbsent;
    key.hasDiffuse = layout.diffuseOffset != d3d8::kFvfAbsent;
    key.hasSpecular = layout.specularOffset != d3d8::kFvfAbsent;
    key.texCoordCount = static_cast<std::uint8_t>(layout.texCoordSets);
    for (UINT set = 0; set < layout.texCoordSets; ++set) {
        key.texCoordSize[set] = static_cast<std::uint8_t>(layout.texCoordFloats[set]);
    }
    // Pre-transformed vertices are never lit.
    key.lighting = RS(state, D3DRS_LIGHTING) != 0 && !layout.transformed;
    key.specularEnable = RS(state, D3DRS_SPECULARENABLE) != 0;
    // Must follow the vertex format fields above, which decide whether a vertex colour can serve
    // as a source.
    if (key.lighting) SetLightingKey(state, &key);
    key.flatShading = RS(state, D3DRS_SHADEMODE) == D3DSHADE_FLAT;
    key.points = draw.type == D3DPT_POINTLIST;
    // The point states enter the key only for point lists, so changing them doesn't switch
    // programs for other primitives.
    if (key.points) {
        key.pointScale = RS(state, D3DRS_POINTSCALEENABLE) != 0;
        key.pointSprite = RS(state, D3DRS_POINTSPRITEENABLE) != 0;
    }
    SetStageKeys(state, textureUsable, &key);
    // Runs after SetStageKeys because it loops over the stageCount and stage keys written there.
    SetTexCoordKeys(state, &key);
    // A disabled test is keyed as ALWAYS, so ALPHAFUNC has no effect on the key while the test is
    // off.
    key.alphaFunc = RS(state, D3DRS_ALPHATESTENABLE) ? Byte(RS(state, D3DRS_ALPHAFUNC)) : Byte(D3DCMP_ALWAYS);
    SetFogKey(state, layout, &key);
    SetBlendKey(state, layout, &key);
    return key;
}

void BuildUniforms(const DeviceState& state, float maxPointSize, DrawUniforms* u) {
    // World comes first because vectors are rows: v * world * view. Only world matrix 0 is used.
    const D3DMATRIX worldView = Multiply(state.world[0], state.view);
    std::memcpy(u->transform.worldView, &worldView, sizeof(worldView));
    std::memcpy(u->transform.projection, &state.projection, sizeof(state.projection));
    NormalMatrix(worldView, u->transform.normalMatrix);

    SetLightUniforms(state, &u->lights);

    float(&material)[kMaterialRows][4] = u->material.rows;
    CopyColor(state.material.Diffuse, material[MaterialDiffuseRow]);
    CopyColor(state.material.Ambient, material[MaterialAmbientRow]);
    CopyColor(state.material.Specular, material[MaterialSpecularRow]);
    CopyColor(state.material.Emissive, material[MaterialEmissiveRow]);
    material[MaterialPowerRow][0] = state.material.Power;
    material[MaterialPowerRow][1] = material[MaterialPowerRow][2] = material[MaterialPowerRow][3] = 0.0f;

    static_assert(sizeof(u->texMatrices.matrices) == sizeof(state.textureMatrices));
    // Copies all the stage matrices in one block, which the size check above guards. Whether a
    // stage applies its matrix is decided by transformCount in the key.
    std::memcpy(u->texMatrices.matrices, state.textureMatrices.data(), sizeof(u->texMatrices.matrices));

    const D3DVIEWPORT8& vp = state.viewport;
    u->misc.viewport[0] = static_cast<float>(vp.X);
    u->misc.viewport[1] = static_cast<float>(vp.Y);
    // Stores the reciprocal, 0.0015625 for a width of 640. An empty viewport gives 0 rather than a
    // division by zero.
    u->misc.viewport[2] = vp.Width ? 1.0f / static_cast<float>(vp.Width) : 0.0f;
    u->misc.viewport[3] = vp.Height ? 1.0f / static_cast<float>(vp.Height) : 0.0f;
    u->misc.point[0] = state.RenderStateFloat(D3DRS_POINTSIZE);
    u->misc.point[1] = state.RenderStateFloat(D3DRS_POINTSIZE_MIN);
    // With POINTSIZE_MAX 64 and an implementation limit of 50 this gives 50. The size and the
    // minimum are passed on uncapped.
    u->misc.point[2] = std::min(state.RenderStateFloat(D3DRS_POINTSIZE_MAX), maxPointSize);
    u->misc.point[3] = static_cast<float>(vp.Height);
    u->misc.pointScale[0] = state.RenderStateFloat(D3DRS_POINTSCALE_A);
    u->misc.pointScale[1] = state.RenderStateFloat(D3DRS_POINTSCALE_B);
    u->misc.pointScale[2] = state.RenderStateFloat(D3DRS_POINTSCALE_C);
    u->misc.pointScale[3] = 0.0f;
    UnpackColor(RS(state, D3DRS_TEXTUREFACTOR), u->misc.textureFactor);
    u->misc.alphaRef = static_cast<float>(RS(state, D3DRS_ALPHAREF) & 0xFF);
    for (int stage = 0; stage < kMaxStages; ++stage) {
        // The state holds the bits of a float in a DWORD: 0xBF800000 means -1.0. A numeric cast
        // would turn it into a value above three billion.
        u->misc.lodBias[stage] = std::bit_cast<float>(state.stageStates[stage][D3DTSS_MIPMAPLODBIAS]);
    }
    BuildFogValues(state, &u->fog);
}

}  // namespace gl
