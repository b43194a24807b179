// The fixed-function shader generator: Direct3D 8 vertex lighting in camera space, texture
// coordinate generation and transforms, point size, and the texture stage cascade, written out
// as GLSL for one ProgramKey. Formulas follow the Direct3D 8 fixed-function documentation.
#include "platform/d3d8/gl/ffshader.h"

#include <cstdio>
#include <functional>

#include "platform/d3d8/gl/ffblend.h"
#include "platform/d3d8/gl/fffog.h"

namespace gl {

std::size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
    // FNV-1a over the key's bytes: the key is plain bytes without padding.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    std::size_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < sizeof(key); ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

namespace {

bool ArgReadsTexture(std::uint8_t arg) {
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

bool OpUsesArg0(std::uint8_t op) {
    return op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
}

bool OpUsesArg1(std::uint8_t op) {
    return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG2;
}

bool OpUsesArg2(std::uint8_t op) {
    return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG1;
}

bool OpReadsTextureAlpha(std::uint8_t op) {
    return op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM;
}

bool OpArgsReadTexture(std::uint8_t op, std::uint8_t arg0, std::uint8_t arg1, std::uint8_t arg2) {
    return (OpUsesArg0(op) && ArgReadsTexture(arg0)) || (OpUsesArg1(op) && ArgReadsTexture(arg1)) ||
           (OpUsesArg2(op) && ArgReadsTexture(arg2)) || OpReadsTextureAlpha(op);
}

// Small printf-style appender for the generated source.
class Source {
public:
    template <typename... Args>
    void Line(const char* format, Args... args) {
        char buffer[512];
        std::snprintf(buffer, sizeof(buffer), format, args...);
        text_ += buffer;
        text_ += '\n';
    }
    void Line(const char* text) {
        text_ += text;
        text_ += '\n';
    }
    // Text that brings its own line ends.
    void Text(const std::string& text) { text_ += text; }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The version line and, for ES, the precision every value needs to match desktop results.
void Preamble(Profile profile, Source& src) {
    if (profile == Profile::Es3) {
        src.Line("#version 300 es");
        src.Line("precision highp float;");
        src.Line("precision highp int;");
        src.Line("precision highp sampler2D;");
    } else {
        src.Line("#version 450 core");
    }
}

const char* ColorQualifier(const ProgramKey& key) {
    // Flat shading takes both colours from the first vertex (glProvokingVertex is set to match).
    return key.flatShading ? "flat " : "";
}

// ---- Vertex shader ----------------------------------------------------------------------------

void DeclareVertexInputs(const ProgramKey& key, Source& src) {
    src.Line("layout(location = %u) in vec4 inPosition;", kAttribPosition);
    if (key.hasNormal) src.Line("layout(location = %u) in vec3 inNormal;", kAttribNormal);
    if (key.hasPointSize) src.Line("layout(location = %u) in float inPointSize;", kAttribPointSize);
    if (key.hasDiffuse) src.Line("layout(location = %u) in vec4 inDiffuseBgra;", kAttribDiffuse);
    if (key.hasSpecular) src.Line("layout(location = %u) in vec4 inSpecularBgra;", kAttribSpecular);
    for (int set = 0; set < key.texCoordCount; ++set) {
        src.Line("layout(location = %u) in vec4 inTexCoord%d;", kAttribTexCoord0 + set, set);
    }
    if (key.blendMatrices > 0) src.Line(BlendDeclarations(key).c_str());
}

void DeclareVertexUniforms(Source& src) {
    for (Uniform u : {Uniform::WorldView, Uniform::Projection, Uniform::NormalMatrix, Uniform::TexMatrix,
                      Uniform::Light, Uniform::Material, Uniform::Ambient, Uniform::Viewport, Uniform::Point,
                      Uniform::PointScale}) {
        src.Text(UniformDeclaration(u));
    }
}

bool NeedsCameraSpace(const ProgramKey& key) {
    if (key.pretransformed) return false;
    return true;
}

// A vertex colour or the material's, as the lighting key resolved it.
std::string LitColor(ColorSource source, MaterialRow materialRow) {
    switch (source) {
    case ColorSource::Diffuse: return "inDiffuse";
    case ColorSource::Specular: return "inSpecular";
    case ColorSource::Material: break;
    }
    return "uMaterial[" + std::to_string(materialRow) + "]";
}

// One light's contribution, unrolled for its type.
void EmitLight(const ProgramKey& key, int index, Source& src) {
    const int row = index * kLightRows;
    const auto type = static_cast<D3DLIGHTTYPE>(key.lightType[index]);
    src.Line("    {");
    if (type == D3DLIGHT_DIRECTIONAL) {
        src.Line("        vec3 toLight = -uLight[%d].xyz;", row + LightDirectionRow);
        src.Line("        float atten = 1.0;");
    } else {
        src.Line("        vec3 offset = uLight[%d].xyz - P;", row + LightPositionRow);
        src.Line("        float dist = length(offset);");
        src.Line("        vec3 toLight = dist > 0.0 ? offset / dist : vec3(0.0);");
        src.Line("        vec4 range = uLight[%d];", row + LightAttenuationRow);
        src.Line("        vec4 more = uLight[%d];", row + LightConeRow);
        // Beyond Range the light adds nothing at all; 1/0 is kept finite as other implementations do.
        src.Line("        float atten = dist > range.x ? 0.0 :");
        src.Line("            min(1.0 / (range.z + range.w * dist + more.x * dist * dist), 3.402823e38);");
        if (type == D3DLIGHT_SPOT) {
            src.Line("        float rho = dot(-toLight, uLight[%d].xyz);", row + LightDirectionRow);
            src.Line("        float spot = rho > more.y ? 1.0 : (rho <= more.z ? 0.0 :");
            src.Line("            pow((rho - more.z) / (more.y - more.z), range.y));");
            src.Line("        atten *= clamp(spot, 0.0, 1.0);");
        }
    }
    src.Line("        ambientSum += uLight[%d].rgb * atten;", row + LightAmbientRow);
    if (key.hasNormal) {
        src.Line("        float nDotL = dot(N, toLight);");
        src.Line("        diffuseSum += uLight[%d].rgb * (clamp(nDotL, 0.0, 1.0) * atten);",
                 row + LightDiffuseRow);
        if (key.specularEnable) {
            src.Line("        vec3 halfway = normalize(toLight + toViewer);");
            src.Line("        float nDotH = dot(N, halfway);");
            src.Line("        if (nDotL > 0.0 && nDotH > 0.0) {");
            src.Line("            specularSum += uLight[%d] * (pow(nDotH, uMaterial[%d].x) * atten);",
                     row + LightSpecularRow, static_cast<int>(MaterialPowerRow));
            src.Line("        }");
        }
    }
    src.Line("    }");
}

void EmitLighting(const ProgramKey& key, Source& src) {
    src.Line("    vec3 ambientSum = vec3(0.0);");
    src.Line("    vec3 diffuseSum = vec3(0.0);");
    src.Line("    vec4 specularSum = vec4(0.0);");
    if (key.hasNormal && key.specularEnable) {
        // The local viewer sits at the camera-space origin; otherwise at -z infinity.
        src.Line(key.localViewer ? "    vec3 toViewer = normalize(-P);" : "    vec3 toViewer = vec3(0.0, 0.0, -1.0);");
    }
    for (int light = 0; light < key.lightCount; ++light) {
        EmitLight(key, light, src);
    }
    const std::string cd = LitColor(key.diffuseSource, MaterialDiffuseRow);
    const std::string ca = LitColor(key.ambientSource, MaterialAmbientRow);
    const std::string cs = LitColor(key.specularSource, MaterialSpecularRow);
    const std::string ce = LitColor(key.emissiveSource, MaterialEmissiveRow);
    src.Line("    vDiffuse = clamp(vec4(%s.rgb + %s.rgb * (uAmbient.rgb + ambientSum) + %s.rgb * diffuseSum, %s.a),",
             ce.c_str(), ca.c_str(), cd.c_str(), cd.c_str());
    src.Line("                     0.0, 1.0);");
    if (key.specularEnable) {
        src.Line("    vSpecular = clamp(%s * specularSum, 0.0, 1.0);", cs.c_str());
    } else {
        src.Line(key.hasSpecular ? "    vSpecular = inSpecular;" : "    vSpecular = vec4(0.0, 0.0, 0.0, 1.0);");
    }
}

void EmitUnlitColors(const ProgramKey& key, Source& src) {
    src.Line(key.hasDiffuse ? "    vDiffuse = inDiffuse;" : "    vDiffuse = vec4(1.0);");
    src.Line(key.hasSpecular ? "    vSpecular = inSpecular;" : "    vSpecular = vec4(0.0, 0.0, 0.0, 1.0);");
}

// A vertex coordinate set padded as Direct3D does before a texture transform: the first
// component the vertex does not supply is 1, the others 0.
std::string PaddedTexCoord(const ProgramKey& key, int set) {
    if (set >= key.texCoordCount) {
        return "vec4(0.0, 0.0, 1.0, 0.0)";
    }
    const std::string in = "inTexCoord" + std::to_string(set);
    switch (key.texCoordSize[set]) {
    case 1: return "vec4(" + in + ".x, 1.0, 0.0, 0.0)";
    case 2: return "vec4(" + in + ".xy, 1.0, 0.0)";
    case 3: return "vec4(" + in + ".xyz, 1.0)";
    default: return in;
    }
}

void EmitTexCoord(const ProgramKey& key, int stage, Source& src) {
    const VertexStageKey& tc = key.texCoord[stage];
    const char* input = nullptr;
    std::string padded;
    switch (tc.texGen) {
    case TexGen::CameraNormal: input = "vec4(N, 1.0)"; break;
    case TexGen::CameraPosition: input = "vec4(P, 1.0)"; break;
    case TexGen::CameraReflection: input = "vec4(reflect(normalize(P), N), 1.0)"; break;
    case TexGen::PassThru:
        padded = PaddedTexCoord(key, tc.coordSet);
        input = padded.c_str();
        break;
    }
    if (tc.transformCount == 0 || key.pretransformed) {
        src.Line("    vTexCoord%d = %s;", stage, input);
        return;
    }
    src.Line("    vTexCoord%d = uTexMatrix[%d] * %s;", stage, stage, input);
    // Components past the count are not passed on.
    static const char* const kKeep[] = {"", "", "vec4(1.0, 1.0, 0.0, 0.0)", "vec4(1.0, 1.0, 1.0, 0.0)", "vec4(1.0)"};
    if (tc.transformCount < 4) {
        src.Line("    vTexCoord%d *= %s;", stage, kKeep[tc.transformCount]);
    }
}

void EmitPointSize(const ProgramKey& key, Source& src) {
    src.Line(key.hasPointSize ? "    float size = inPointSize;" : "    float size = uPoint.x;");
    if (key.pointScale && !key.pretransformed) {
        src.Line("    float eyeDist = length(P);");
        src.Line("    size = uPoint.w * size * sqrt(1.0 / (uPointScale.x + uPointScale.y * eyeDist +");
        src.Line("                                         uPointScale.z * eyeDist * eyeDist));");
    }
    src.Line("    gl_PointSize = clamp(size, uPoint.y, uPoint.z);");
}

void EmitPosition(const ProgramKey& key, Profile profile, Source& src) {
    if (key.pretransformed) {
        // Screen-space vertices: map pixels to clip space through the viewport, with w = 1/rhw so
        // that interpolation stays perspective-correct.
        src.Line("    float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;");
        src.Line("    vec2 ndc = vec2((inPosition.x - uViewport.x) * 2.0 * uViewport.z - 1.0,");
        src.Line("                    1.0 - (inPosition.y - uViewport.y) * 2.0 * uViewport.w);");
        src.Line("    gl_Position = vec4(ndc, inPosition.z, 1.0) * w;");
    } else {
        src.Line("    gl_Position = uProjection * vec4(P, 1.0);");
    }
    // Direct3D samples a pixel at its integer coordinates, GL at the pixel's middle: move every
    // position half a pixel right and down, so that both sample the same points and a quad
    // mapped texel for pixel reads each texel with linear weights of exactly 0 and 1.
    src.Line("    gl_Position.xy += vec2(uViewport.z, -uViewport.w) * gl_Position.w;");
    // Direct3D's rows run down. The flip is made here rather than by an upper-left clip origin
    // so that GL keeps its default origin, for which the rasteriser's rule for pixel centres on
    // an edge is Direct3D's top-left rule once rows run down (see SetFixedState).
    src.Line("    gl_Position.y = -gl_Position.y;");
    if (profile == Profile::Es3) {
        // Without glClipControl clip z runs from -w to w: map Direct3D's 0..w onto it. Clipping
        // and the depth written (through glDepthRangef) come out the same.
        src.Line("    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;");
    }
}

// P and N: the camera-space position and normal, blended or through the world-view matrix.
void EmitCameraSpace(const ProgramKey& key, Source& src) {
    if (key.blendMatrices > 0) {
        src.Line(BlendedCameraSpace(key).c_str());
    } else {
        src.Line("    vec3 P = (uWorldView * vec4(inPosition.xyz, 1.0)).xyz;");
        // Vertices without a normal light with a dot product of 0 (ambient terms only).
        src.Line(key.hasNormal ? "    vec3 N = uNormalMatrix * inNormal;" : "    vec3 N = vec3(0.0);");
    }
    if (key.normalizeNormals && key.hasNormal) {
        src.Line("    N = length(N) > 0.0 ? normalize(N) : N;");
    }
}

bool StageHasTexCoord(const ProgramKey& key, int stage) {
    return stage < key.stageCount && key.stage[stage].textureBound && StageSamplesTexture(key.stage[stage]) &&
           !(key.points && key.pointSprite);
}

}  // namespace

bool StageSamplesTexture(const StageKey& s) {
    return OpArgsReadTexture(s.colorOp, s.colorArg0, s.colorArg1, s.colorArg2) ||
           (s.alphaOp != D3DTOP_DISABLE && OpArgsReadTexture(s.alphaOp, s.alphaArg0, s.alphaArg1, s.alphaArg2));
}

std::string GenerateVertexShader(const ProgramKey& key, Profile profile) {
    Source src;
    Preamble(profile, src);
    DeclareVertexInputs(key, src);
    DeclareVertexUniforms(src);
    src.Line("%sout vec4 vDiffuse;", ColorQualifier(key));
    src.Line("%sout vec4 vSpecular;", ColorQualifier(key));
    for (int stage = 0; stage < kMaxStages; ++stage) {
        if (StageHasTexCoord(key, stage)) src.Line("out vec4 vTexCoord%d;", stage);
    }
    if (key.fogSource != 0) src.Line(FogDeclarations(key, true).c_str());
    src.Line("void main() {");
    if (key.hasDiffuse) src.Line("    vec4 inDiffuse = inDiffuseBgra.bgra;");
    if (key.hasSpecular) src.Line("    vec4 inSpecular = inSpecularBgra.bgra;");
    if (NeedsCameraSpace(key)) EmitCameraSpace(key, src);
    if (key.lighting) {
        EmitLighting(key, src);
    } else {
        EmitUnlitColors(key, src);
    }
    for (int stage = 0; stage < kMaxStages; ++stage) {
        if (StageHasTexCoord(key, stage)) EmitTexCoord(key, stage, src);
    }
    if (key.points) EmitPointSize(key, src);
    if (key.fogSource != 0) src.Line(FogVertexCode(key).c_str());
    EmitPosition(key, profile, src);
    src.Line("}");
    return src.Take();
}

// ---- Fragment shader --------------------------------------------------------------------------

namespace {

std::string ArgExpr(std::uint8_t arg, int stage) {
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: value = "vDiffuse"; break;
    case D3DTA_CURRENT: value = "current"; break;
    case D3DTA_TEXTURE: value = "tex" + std::to_string(stage); break;
    case D3DTA_TFACTOR: value = "uTextureFactor"; break;
    case D3DTA_SPECULAR: value = "vSpecular"; break;
    case D3DTA_TEMP: value = "temp"; break;
    default: value = "vec4(0.0)"; break;
    }
    // Complement first, then alpha replication.
    if (arg & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
    if (arg & D3DTA_ALPHAREPLICATE) value = value + ".aaaa";
    return value;
}

std::string OpExpr(std::uint8_t op, std::uint8_t arg0, std::uint8_t arg1, std::uint8_t arg2, int stage) {
    const std::string a0 = ArgExpr(arg0, stage);
    const std::string a1 = ArgExpr(arg1, stage);
    const std::string a2 = ArgExpr(arg2, stage);
    const std::string tex = "tex" + std::to_string(stage);
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " * (vec4(1.0) - " + a1 + ")";
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", uTextureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return a1 + " + " + a1 + ".a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return a1 + " * " + a2 + " + " + a1 + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(vec4(1.0) - " + a1 + ") * " + a2 + " + " + a1 + ".a";
    case D3DTOP_DOTPRODUCT3: return "vec4(4.0 * dot(" + a1 + ".rgb - vec3(0.5), " + a2 + ".rgb - vec3(0.5)))";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
        // Ops this device does not offer (PREMODULATE, bump mapping) leave the register as it was.
        return "current";
    }
}

std::string SampleCoord(const ProgramKey& key, int stage, Profile profile) {
    if (key.points && key.pointSprite) {
        // Sprite corners: (0,0) top left, u right, v down. Desktop GL sets the point-coordinate
        // origin to match; ES has it fixed at the other end of the rows.
        return profile == Profile::Es3 ? "vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y)" : "gl_PointCoord";
    }
    const VertexStageKey& tc = key.texCoord[stage];
    const std::string coord = "vTexCoord" + std::to_string(stage);
    if (tc.projected && tc.transformCount > 0 && !key.pretransformed) {
        static const char* const kLast[] = {"x", "x", "y", "z", "w"};
        return coord + ".xy / " + coord + "." + kLast[tc.transformCount];
    }
    return coord + ".xy";
}

void EmitStage(const ProgramKey& key, int stage, Profile profile, Source& src) {
    const StageKey& s = key.stage[stage];
    if (StageSamplesTexture(s)) {
        if (s.textureBound) {
            if (profile == Profile::Es3) {
                // ES samplers have no LOD bias; the shader's bias adds to the level the same way.
                src.Line("    vec4 tex%d = texture(uTexture[%d], %s, uLodBias[%d][%d]);", stage, stage,
                         SampleCoord(key, stage, profile).c_str(), stage / 4, stage % 4);
            } else {
                src.Line("    vec4 tex%d = texture(uTexture[%d], %s);", stage, stage, SampleCoord(key, stage, profile).c_str());
            }
        } else {
            // An unbound texture read for alpha only samples as zero.
            src.Line("    vec4 tex%d = vec4(0.0);", stage);
        }
    }
    const char* dest = s.resultTemp ? "temp" : "current";
    const std::string color = OpExpr(s.colorOp, s.colorArg0, s.colorArg1, s.colorArg2, stage);
    src.Line("    vec4 color%d = clamp(%s, 0.0, 1.0);", stage, color.c_str());
    if (s.colorOp == D3DTOP_DOTPRODUCT3) {
        // DOTPRODUCT3 writes all four channels, whatever the alpha op says.
        src.Line("    %s = color%d;", dest, stage);
        return;
    }
    if (s.alphaOp == D3DTOP_DISABLE) {
        // Alpha keeps the current value when only the alpha op is disabled.
        src.Line("    %s = vec4(color%d.rgb, current.a);", dest, stage);
        return;
    }
    const std::string alpha = OpExpr(s.alphaOp, s.alphaArg0, s.alphaArg1, s.alphaArg2, stage);
    src.Line("    %s = vec4(color%d.rgb, clamp((%s).a, 0.0, 1.0));", dest, stage, alpha.c_str());
}

void EmitAlphaTest(const ProgramKey& key, Source& src) {
    static const char* const kCompare[] = {
        nullptr, "false", "<", "==", "<=", ">", "!=", ">=", "true",
    };
    const auto func = static_cast<D3DCMPFUNC>(key.alphaFunc);
    if (func == D3DCMP_ALWAYS || func < D3DCMP_NEVER || func > D3DCMP_ALWAYS) return;
    // Compared on the 8-bit alpha as the render target would hold it.
    src.Line("    float alpha8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);");
    if (func == D3DCMP_NEVER) {
        src.Line("    discard;");
    } else {
        src.Line("    if (!(alpha8 %s uAlphaRef)) discard;", kCompare[func]);
    }
}

}  // namespace

std::string GenerateFragmentShader(const ProgramKey& key, Profile profile) {
    Source src;
    Preamble(profile, src);
    src.Line("%sin vec4 vDiffuse;", ColorQualifier(key));
    src.Line("%sin vec4 vSpecular;", ColorQualifier(key));
    for (int stage = 0; stage < kMaxStages; ++stage) {
        if (StageHasTexCoord(key, stage)) src.Line("in vec4 vTexCoord%d;", stage);
    }
    src.Line("uniform sampler2D %s[%d];", kTextureUniform, kMaxStages);
    src.Text(UniformDeclaration(Uniform::TextureFactor));
    src.Text(UniformDeclaration(Uniform::AlphaRef));
    if (profile == Profile::Es3) src.Text(UniformDeclaration(Uniform::LodBias));
    if (key.fogSource != 0) src.Line(FogDeclarations(key, false).c_str());
    src.Line("layout(location = 0) out vec4 fragColor;");
    src.Line("void main() {");
    src.Line("    vec4 current = vDiffuse;");
    src.Line("    vec4 temp = vec4(0.0);");
    for (int stage = 0; stage < key.stageCount; ++stage) {
        EmitStage(key, stage, profile, src);
    }
    if (key.specularEnable) {
        // Specular is added after the last stage; alpha is left alone.
        src.Line("    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);");
    }
    // Fog after the specular add, before the alpha test.
    if (key.fogSource != 0) src.Line(FogFragmentCode(key).c_str());
    EmitAlphaTest(key, src);
    src.Line("    fragColor = current;");
    src.Line("}");
    return src.Take();
}

}  // namespace gl
