// The uniform table's names and GLSL declarations.
#include "platform/d3d8/gl/ffuniforms.h"

namespace gl {
namespace {

// Expands the shared uniform list into an array in enumerator order, so a Uniform's value is its
// row index for both name and declaration.
struct UniformRow {
    const char* type;
    const char* name;
    int length;
};

constexpr UniformRow kUniforms[] = {
#define OSTREL_UNIFORM_ROW(id, type, name, length) {type, name, length},
    OSTREL_FF_UNIFORMS(OSTREL_UNIFORM_ROW)
#undef OSTREL_UNIFORM_ROW
};
static_assert(std::size(kUniforms) == kUniformCount);

}  // namespace

// Uniform::Count is no valid argument; it would index one past the last row.
const char* UniformName(Uniform uniform) { return kUniforms[static_cast<int>(uniform)].name; }

std::string UniformDeclaration(Uniform uniform) {
    const UniformRow& row = kUniforms[static_cast<int>(uniform)];
    std::string text = "uniform ";
    text.append(row.type).append(" ").append(row.name);
    // Length 0 means no array; uLodBias, with 2, becomes "uniform vec4 uLodBias[2];".
    if (row.length > 0) text.append("[").append(std::to_string(row.length)).append("]");
    return text.append(";\n");
}

}  // namespace gl
