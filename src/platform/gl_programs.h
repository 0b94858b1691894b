// gl_programs: shader programs and the materials drawn with them: compiling and linking, the
// projection each program holds, and the values of a material's own uniforms.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <GLES2/gl2.h>

#include "base/result.h"
#include "gfx/gfx.h"
#include "platform/gl_state.h"

namespace bm {

// A linked program and the projection it was last given (Model is the identity and Texture unit
// 0 for good, set once when it is linked).
struct GlProgram {
    GLuint name = 0;
    GLint projection = -1;
    bool projection_known = false;
    Mat4 projection_value;
};

// A uniform of a material's own and the value its program holds.
struct GlUniform {
    std::string name;
    GLint location = -1;
    std::vector<float> sent;  // empty: not known
    UniformType type = UniformType::Float;
    bool waiting = false;  // given before the program was linked: sent when it is
};

struct GlMaterial {
    // The texts are kept until the program is linked: at once, or when first used.
    std::string vertex;
    std::string fragment;
    bool linked = false;
    bool failed = false;
    GlProgram program;
    PipelineState pipeline;
    std::vector<GlUniform> uniforms;
    // The same texts with the texture read as white, for draws that give no texture: a software
    // renderer pays for a read of the 1 x 1 white texture like any other. Only for materials
    // without uniforms of their own that read their texture one way; linked when first needed.
    bool plain_possible = false;
    bool plain_tried = false;
    GlProgram plain;
};

// A material as described, not yet linked.
GlMaterial gl_material(const MaterialDesc& desc);
// The drawing layer's own: vertex colour x texture, alpha blended, no depth.
GlMaterial default_gl_material();

// Compiles and links the two texts, with the attributes at their fixed locations; the program is
// left current. The error says which stage failed and carries the compiler's or linker's message.
Result<GlProgram> link_program(GlState& gl, const std::string& vertex, const std::string& fragment);
// Links the material's program and gives it the uniform values that waited for it.
Status link_material(GlState& gl, GlMaterial& m);
// A material about to be drawn with, linked now if it waits for its first use; false when it
// cannot be drawn with (said once on standard error).
bool link_for_draw(GlState& gl, GlMaterial& m);
// The material's twin for untextured draws, linked on first need; null when it has none.
GlProgram* plain_program(GlState& gl, GlMaterial& m);
// Makes the program current with `projection`, sent only when it holds another.
void use_program_with(GlState& gl, GlProgram& program, const Mat4& projection);
void delete_programs(GlMaterial& m);

// The index of the material's own uniform of that name.
std::optional<size_t> find_uniform(const GlMaterial& m, std::string_view name);
// Sets a uniform of the material's own unless its program already holds the value; before the
// program is linked the value waits for it.
void send_uniform(GlState& gl, GlMaterial& m, size_t uniform, std::span<const float> values, UniformType type);

}  // namespace bm
