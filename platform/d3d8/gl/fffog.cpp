// Fog: key, values and GLSL.
#include "platform/d3d8/gl/fffog.h"

#include "platform/d3d8/gl/ffuniforms.h"

namespace gl {
namespace {

bool IsFormula(DWORD mode) { return mode == D3DFOG_EXP || mode == D3DFOG_EXP2 || mode == D3DFOG_LINEAR; }

// An affine projection (fourth column (0, 0, 0, 1)) gives depth-based pixel fog.
bool IsAffine(const D3DMATRIX& m) {
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

bool PerVertex(FogSource source) {
    return source == FogSource::VertexDepth || source == FogSource::VertexDistance || source == FogSource::Specular;
}

// The formula as a GLSL function of the depth d.
std::string FactorFunction(DWORD formula) {
    std::string body;
    switch (formula) {
        case D3DFOG_LINEAR: body = "clamp((uFog.y - d) * uFog.w, 0.0, 1.0)"; break;
        case D3DFOG_EXP: body = "exp(-d * uFog.z)"; break;
        default: body = "exp(-(d * uFog.z) * (d * uFog.z))"; break;
    }
    return "float FogFactor(float d) { return " + body + "; }\n";
}

}  // namespace

void SetFogKey(const d3d8::DeviceState& state, const d3d8::FvfLayout& layout, ProgramKey* key) {
    key->fogSource = static_cast<std::uint8_t>(FogSource::None);
    key->fogFormula = 0;
    if (state.renderStates[D3DRS_FOGENABLE] == 0) return;
    const DWORD table = state.renderStates[D3DRS_FOGTABLEMODE];
    const DWORD vertex = state.renderStates[D3DRS_FOGVERTEXMODE];
    FogSource source = FogSource::Specular;
    DWORD formula = 0;
    // Pixel fog wins when both are set.
    if (IsFormula(table)) {
        source = IsAffine(state.projection) ? FogSource::PixelDepth : FogSource::PixelW;
        formula = table;
    } else if (IsFormula(vertex) && !layout.transformed) {
        source = state.renderStates[D3DRS_RANGEFOGENABLE] ? FogSource::VertexDistance : FogSource::VertexDepth;
        formula = vertex;
    }
    key->fogSource = static_cast<std::uint8_t>(source);
    key->fogFormula = static_cast<std::uint8_t>(formula);
}

void BuildFogValues(const d3d8::DeviceState& state, FogValues* values) {
    float start = state.RenderStateFloat(D3DRS_FOGSTART);
    float end = state.RenderStateFloat(D3DRS_FOGEND);
    float scale = 0.0f;
    if (end != start) {
        scale = 1.0f / (end - start);
    } else {
        // No distance between start and end: everything is fogged (f = 0), as Wine does.
        end = 0.0f;
    }
    values->params[0] = start;
    values->params[1] = end;
    values->params[2] = state.RenderStateFloat(D3DRS_FOGDENSITY);
    values->params[3] = scale;
    const DWORD c = state.renderStates[D3DRS_FOGCOLOR];
    values->colour[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    values->colour[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    values->colour[2] = static_cast<float>(c & 0xFF) / 255.0f;
    values->colour[3] = static_cast<float>(c >> 24) / 255.0f;
}

std::string FogDeclarations(const ProgramKey& key, bool vertexStage) {
    const auto source = static_cast<FogSource>(key.fogSource);
    if (source == FogSource::None) return "";
    std::string text = UniformDeclaration(Uniform::Fog) + UniformDeclaration(Uniform::FogColor);
    if (PerVertex(source)) {
        text += vertexStage ? "out float vFog;\n" : "in float vFog;\n";
        if (vertexStage && source != FogSource::Specular) text += FactorFunction(key.fogFormula);
    } else if (!vertexStage) {
        text += FactorFunction(key.fogFormula);
    }
    return text;
}

std::string FogVertexCode(const ProgramKey& key) {
    switch (static_cast<FogSource>(key.fogSource)) {
        // Each vertex's factor is clamped before it is interpolated, as a colour channel would be.
        // The depth is the signed camera-space z: a vertex behind the camera, which only a
        // triangle cut by the near plane shows, gets a factor of at least 1, i.e. no fog.
        case FogSource::VertexDepth: return "    vFog = clamp(FogFactor(P.z), 0.0, 1.0);";
        case FogSource::VertexDistance: return "    vFog = clamp(FogFactor(length(P)), 0.0, 1.0);";
        case FogSource::Specular: return "    vFog = clamp(vSpecular.a, 0.0, 1.0);";
        default: return "";
    }
}

std::string FogFragmentCode(const ProgramKey& key) {
    std::string factor;
    switch (static_cast<FogSource>(key.fogSource)) {
        case FogSource::None: return "";
        case FogSource::PixelDepth: factor = "clamp(FogFactor(gl_FragCoord.z), 0.0, 1.0)"; break;
        // gl_FragCoord.w is 1 / w of the clip position, which for pre-transformed vertices is the RHW.
        case FogSource::PixelW: factor = "clamp(FogFactor(1.0 / gl_FragCoord.w), 0.0, 1.0)"; break;
        default: factor = "vFog"; break;
    }
    return "    current.rgb = mix(uFogColor.rgb, current.rgb, " + factor + ");";
}

}  // namespace gl
