// gl_programs: shader programs and the materials drawn with them: compiling and linking (each
// pair of texts once, shared by every material made from it), the projection each program holds,
// and the values of its own uniforms.
#pragma once

#include <cstddef>
#include <map>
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

// A uniform of a program's own and the value it holds.
struct GlUniform {
    std::string name;
    GLint location = -1;
    std::vector<float> sent;  // empty: not known
};

// A linked program and the projection it was last given (Model is the identity and Texture unit
// 0 for good, set once when it is linked).
struct GlProgram {
    GLuint name = 0;
    GLint projection = -1;
    bool projection_known = false;
    Mat4 projection_value;
    std::vector<GlUniform> uniforms;
};

// The programs linked so far, each pair of texts once.
struct GlPrograms {
    std::vector<GlProgram> list;
    std::map<std::string, size_t> by_texts;  // the vertex text, a zero byte, the fragment text
};

// A value given to a material's uniform before its program was linked: sent when it is.
struct GlWaitingValue {
    std::string name;
    std::vector<float> values;
    UniformType type = UniformType::Float;
};

struct GlMaterial {
    bool linked = false;
    size_t program = 0;  // in GlPrograms::list, once linked
    // The same texts with the texture read as white, for draws that give no texture: a software
    // renderer pays for a read of the 1 x 1 white texture like any other. Only for materials
    // without uniforms of their own that read their texture one way.
    std::optional<size_t> plain;
    PipelineState pipeline;
    // A material made to be linked later keeps its texts until then, and the values its uniforms
    // are given meanwhile; a link that failed keeps the compiler's message.
    std::optional<MaterialDesc> waiting;
    std::vector<GlWaitingValue> waiting_values;
    std::string failure;
};

// Compiles and links the two texts, with the attributes at their fixed locations; the program is
// left current. The error says which stage failed and carries the compiler's or linker's message.
Result<GlProgram> link_program(GlState& gl, const std::string& vertex, const std::string& fragment);
// A material whose programs are linked later, by link_material.
GlMaterial waiting_gl_material(const MaterialDesc& desc);
// Links a waiting material's programs now, unless the same texts were linked before; a material
// that failed keeps failing with the same message.
Status link_material(GlState& gl, GlPrograms& programs, GlMaterial& m);
// link_material for a draw: false when the material cannot be drawn with, said once on standard
// error (the game stops on it before the next frame of play).
bool link_for_draw(GlState& gl, GlPrograms& programs, GlMaterial& m);
// The drawing layer's own material: vertex colour x texture, alpha blended, no depth.
Result<GlMaterial> make_default_gl_material(GlState& gl, GlPrograms& programs);
// Makes the program current with `projection`, sent only when it holds another.
void use_program_with(GlState& gl, GlProgram& program, const Mat4& projection);
void delete_programs(GlPrograms& programs);

// Whether the material's program has a uniform of its own of that name.
bool has_uniform(const GlPrograms& programs, const GlMaterial& m, std::string_view name);
// Sets a uniform of the material's own unless its program already holds the value; before the
// program is linked the value waits for it.
void send_uniform(GlState& gl, GlPrograms& programs, GlMaterial& m, std::string_view name,
                  std::span<const float> values, UniformType type);

}  // namespace bm
