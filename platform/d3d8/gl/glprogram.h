// Generated fixed-function programs: compiled and linked once per ProgramKey and cached, with
// the uniform values each program last received so that only changed groups are sent again.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/d3d8/gl/ffkey.h"
#include "platform/d3d8/gl/ffshader.h"
#include "platform/d3d8/gl/fffog.h"

namespace gl {

// The uniform values of one draw, grouped by how often they change.
struct TransformUniforms {
    float worldView[16];
    float projection[16];
    float normalMatrix[9];
};
struct LightUniforms {
    float rows[kMaxLights * kLightRows][4];
    float ambient[4];
};
struct MaterialUniforms {
    float rows[kMaterialRows][4];
};
struct TexMatrixUniforms {
    float matrices[kMaxStages][16];
};
struct MiscUniforms {
    float viewport[4];
    float point[4];
    float pointScale[4];
    float textureFactor[4];
    float alphaRef;
    float lodBias[kMaxStages];
};

struct DrawUniforms {
    TransformUniforms transform;
    LightUniforms lights;
    MaterialUniforms material;
    TexMatrixUniforms texMatrices;
    MiscUniforms misc;
    FogValues fog;
};

class Program {
public:
    ~Program();
    GLuint Name() const { return name_; }
    // Sends the groups whose values differ from what this program last received; the program
    // must be the one in use.
    void Upload(const DrawUniforms& uniforms);

private:
    friend class ProgramCache;
    Program() = default;
    void FindLocations();

    GLuint name_ = 0;
    GLint At(Uniform uniform) const { return locations_[static_cast<int>(uniform)]; }

    GLint locations_[kUniformCount] = {};
    int lightCount_ = 0;
    bool uploaded_ = false;
    DrawUniforms last_{};
};

class ProgramCache {
public:
    explicit ProgramCache(Profile profile) : profile_(profile) {}
    // The program for the key, generated and linked on first use; null if GL rejects it (the
    // log is printed to stderr).
    Program* Get(const ProgramKey& key);

private:
    Profile profile_;
    std::unordered_map<ProgramKey, std::unique_ptr<Program>, ProgramKeyHash> programs_;
    const ProgramKey* lastKey_ = nullptr;
    Program* lastProgram_ = nullptr;
};

// Compiles and links a vertex + fragment shader pair; 0 on failure with the log on stderr.
// Leaves the program in use when it samples textures.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource);

}  // namespace gl
