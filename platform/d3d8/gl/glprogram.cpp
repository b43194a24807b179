// Compilation, linking and uniform upload of the generated fixed-function programs.
#include "platform/d3d8/gl/glprogram.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/d3d8/gl/ffblend.h"
#include "platform/d3d8/gl/glcheck.h"

namespace gl {

namespace {

// The info log of a shader or program (getIv / getLog: the matching pair of GL queries).
std::string InfoLog(GLuint object, void (*getIv)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the buffer non-empty and terminated: a length of 0 still gives one zero
    // byte and so an empty string.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    return log.data();
}

// Returns a shader the caller must delete, or 0 after printing the log and the source and deleting
// the failed object.
GLuint CompileShader(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        std::fprintf(stderr, "generated shader does not compile:\n%s\n%s\n", log.c_str(), text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Texture units and the blend-matrix block binding, set through the API rather than layout
// qualifiers, which GLSL ES 3.00 does not have for them.
void BindProgramResources(GLuint program) {
    const GLint textures = glGetUniformLocation(program, kTextureUniform);
    if (textures >= 0) {
        GLint units[kMaxStages];
        // Element i of the sampler array reads texture unit i.
        for (int unit = 0; unit < kMaxStages; ++unit) units[unit] = unit;
        // glUniform1iv writes to the program in use, so this one is made current and stays so
        // afterwards. The assignment is kept in the program, so once after linking is enough.
        GL_CHECK(glUseProgram(program));
        GL_CHECK(glUniform1iv(textures, kMaxStages, units));
    }
    const GLuint block = glGetUniformBlockIndex(program, kBlendBlock);
    if (block != GL_INVALID_INDEX) GL_CHECK(glUniformBlockBinding(program, block, kBlendMatrixBinding));
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs only a repeated
// upload.
template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// Returns a program the caller owns, or 0 on failure. Both shaders are compiled before either
// result is tested, so one call reports the errors of both.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex == 0 || fragment == 0) {
        // GL ignores the name 0, so the shader that failed needs no separate case.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
        std::fprintf(stderr, "generated program does not link:\n%s\n", log.c_str());
        glDeleteProgram(program);
        return 0;
    }
    // Has to wait for a successful link, since uniform locations and block indices do not exist
    // before it.
    BindProgramResources(program);
    return program;
}

Program::~Program() {
    if (name_ != 0) glDeleteProgram(name_);
}

// Locations belong to one linked program, so each Program keeps its own table, which Upload reads
// through At.
void Program::FindLocations() {
    for (int u = 0; u < kUniformCount; ++u) locations_[u] = glGetUniformLocation(name_, UniformName(Uniform(u)));
}

// Sends each group of uniforms whose bytes differ from those this program received last. GL keeps
// uniform values per program, so last_ is per Program too: after switching from A to B and back, A
// still compares against its own values. The program must already be in use, because glUniform*
// writes to the current one.
void Program::Upload(const DrawUniforms& u) {
    // Locations of -1 (uniforms the generator left out) are ignored by GL.
    if (!uploaded_ || !Same(u.transform, last_.transform)) {
        GL_CHECK(glUniformMatrix4fv(At(Uniform::WorldView), 1, GL_FALSE, u.transform.worldView));
        GL_CHECK(glUniformMatrix4fv(At(Uniform::Projection), 1, GL_FALSE, u.transform.projection));
        GL_CHECK(glUniformMatrix3fv(At(Uniform::NormalMatrix), 1, GL_FALSE, u.transform.normalMatrix));
    }
    if (!uploaded_ || !Same(u.lights, last_.lights)) {
        // Only the lights the shader was generated for are sent, kLightRows vectors each; the
        // ambient colour goes out even with none.
        if (lightCount_ > 0) {
            GL_CHECK(glUniform4fv(At(Uniform::Light), lightCount_ * kLightRows, &u.lights.rows[0][0]));
        }
        GL_CHECK(glUniform4fv(At(Uniform::Ambient), 1, u.lights.ambient));
    }
    if (!uploaded_ || !Same(u.material, last_.material)) {
        GL_CHECK(glUniform4fv(At(Uniform::Material), kMaterialRows, &u.material.rows[0][0]));
    }
    if (!uploaded_ || !Same(u.texMatrices, last_.texMatrices)) {
        GL_CHECK(glUniformMatrix4fv(At(Uniform::TexMatrix), kMaxStages, GL_FALSE, &u.texMatrices.matrices[0][0]));
    }
    if (!uploaded_ || !Same(u.misc, last_.misc)) {
        GL_CHECK(glUniform4fv(At(Uniform::Viewport), 1, u.misc.viewport));
        GL_CHECK(glUniform4fv(At(Uniform::Point), 1, u.misc.point));
        GL_CHECK(glUniform4fv(At(Uniform::PointScale), 1, u.misc.pointScale));
        GL_CHECK(glUniform4fv(At(Uniform::TextureFactor), 1, u.misc.textureFactor));
        GL_CHECK(glUniform1f(At(Uniform::AlphaRef), u.misc.alphaRef));
        // The biases are packed four stages to a vector, so eight stages would take two vectors.
        GL_CHECK(glUniform4fv(At(Uniform::LodBias), kMaxStages / 4, u.misc.lodBias));
    }
    if (!uploaded_ || !Same(u.fog, last_.fog)) {
        GL_CHECK(glUniform4fv(At(Uniform::Fog), 1, u.fog.params));
        GL_CHECK(glUniform4fv(At(Uniform::FogColor), 1, u.fog.colour));
    }
    last_ = u;
    uploaded_ = true;
}

// Returns the program for a key, generating and linking it on first use. The cache keeps
// ownership, and null means that it did not compile or link.
Program* ProgramCache::Get(const ProgramKey& key) {
    // Consecutive draws with the same key skip the map lookup.
    if (lastKey_ != nullptr && *lastKey_ == key) {
        return lastProgram_;
    }
    auto found = programs_.find(key);
    if (found == programs_.end()) {
        std::unique_ptr<Program> program(new Program());
        program->name_ = LinkProgram(GenerateVertexShader(key, profile_), GenerateFragmentShader(key, profile_));
        if (program->name_ == 0) {
            // Nothing has been stored yet, so the map and the remembered last program stay as they
            // were.
            return nullptr;
        }
        // With lighting off the count is 0 whatever the key holds, which makes Upload skip the
        // light rows.
        program->lightCount_ = key.lighting ? key.lightCount : 0;
        program->FindLocations();
        found = programs_.emplace(key, std::move(program)).first;
    }
    // Keys in the map never move (node-based container), so the pointer stays valid.
    lastKey_ = &found->first;
    lastProgram_ = found->second.get();
    return lastProgram_;
}

}  // namespace gl
