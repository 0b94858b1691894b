// gl_programs: compiling, linking and feeding the shader programs.
#include "platform/gl_programs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace bm {

namespace {

// Colours arrive as 0 to 255 and are scaled here: 255 becomes 1.0. The attribute names, Model,
// Projection and Texture are looked up by name in link_program, so a renamed one must change there
// too.
const char* default_vertex_text = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
varying lowp vec4 color;
varying lowp vec2 uv;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * (Model * vec4(position, 1.0));
    color = color0 / 255.0;
    uv = texcoord;
}
)";

// The texture read is spelled exactly as plain_fragment_text looks for it, which is what gives the
// default material its untextured twin.
const char* default_fragment_text = R"(#version 100
precision mediump float;
varying lowp vec4 color;
varying lowp vec2 uv;
uniform sampler2D Texture;
void main() {
    gl_FragColor = color * texture2D(Texture, uv);
}
)";

// A compiler's or linker's log without the trailing zeros and line ends.
std::string trimmed_log(std::string log) {
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// On success the caller owns the shader and must delete it; on failure it is deleted here, after
// its log has been read.
Result<GLuint> compile_shader(GLenum type, const std::string& text) {
    GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so a driver that reports no log still gets a valid buffer. The reported
    // length counts the closing zero, which trimmed_log takes off.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    return Error{(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + trimmed_log(log)};
}

// The fragment text of a material's twin for untextured draws: every read of the texture at the
// interpolated coordinate becomes the white texture's value, exactly 1.0 in every channel. Empty
// when the text reads the texture any other way.
std::string plain_fragment_text(std::string text) {
    const std::string read = "texture2D(Texture, uv)";
    size_t found = 0;
    // The search resumes at the replaced spot; the new text does not contain the old, so the loop
    // ends.
    for (size_t at = text.find(read); at != std::string::npos; at = text.find(read, at)) {
        text.replace(at, read.size(), "vec4(1.0)");
        ++found;
    }
    // A read left over means a twin would still sample. A text with both texture2D(Texture, uv)
    // and texture2D(Texture, uv * 2.0) has one replaced and one left, and gives no twin.
    if (found == 0 || text.find("texture2D") != std::string::npos) return {};
    return text;
}

// Writes to whichever program is current, so the caller binds it first. Needs at least one value
// for Float and two for Vec2; otherwise four floats make one array element: 8 floats are sent as 2
// vec4s.
void upload_uniform(GlState& gl, GLint location, std::span<const float> values, UniformType type) {
    ++gl.counts.uniform_uploads;
    if (type == UniformType::Float) glUniform1f(location, values[0]);
    else if (type == UniformType::Vec2) glUniform2f(location, values[0], values[1]);
    else glUniform4fv(location, static_cast<GLsizei>(values.size() / 4), values.data());
}

std::optional<size_t> find_uniform(const GlProgram& program, std::string_view name) {
    for (size_t k = 0; k < program.uniforms.size(); ++k)
        if (program.uniforms[k].name == name) return k;
    return std::nullopt;
}

// The program linked from these texts, linked now when it is the first to need it. It holds
// every uniform of `uniforms` that its texts use.
Result<size_t> program_for(GlState& gl, GlPrograms& programs, const std::string& vertex, const std::string& fragment,
                           const std::vector<UniformDecl>& uniforms) {
    // The zero byte keeps pairs apart that join to the same text: "ab" with "c" and "a" with "bc"
    // get different keys.
    const std::string texts = vertex + '\0' + fragment;
    auto found = programs.by_texts.find(texts);
    size_t at = 0;
    if (found != programs.by_texts.end()) {
        at = found->second;
    } else {
        Result<GlProgram> linked = link_program(gl, vertex, fragment);
        // Nothing is stored for a failed pair, so another material with the same texts compiles
        // them again.
        if (!linked) return linked.take_error();
        // Programs are referred to by index, since a reference into the list may dangle once it
        // grows.
        at = programs.list.size();
        programs.list.push_back(std::move(*linked));
        programs.by_texts.emplace(texts, at);
    }
    GlProgram& program = programs.list[at];
    // A shared program may meet a declaration its first material did not have, so this runs for
    // found programs too. A name GL does not know is kept with location -1, and the empty value
    // makes the first send go through.
    for (const UniformDecl& u : uniforms)
        if (!find_uniform(program, u.name))
            program.uniforms.push_back({u.name, glGetUniformLocation(program.name, u.name.c_str()), {}});
    return at;
}

}  // namespace

Result<GlProgram> link_program(GlState& gl, const std::string& vertex_text, const std::string& fragment_text) {
    Result<GLuint> vertex = compile_shader(GL_VERTEX_SHADER, vertex_text);
    if (!vertex) return vertex.take_error();
    Result<GLuint> fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_text);
    if (!fragment) {
        glDeleteShader(*vertex);
        return fragment.take_error();
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, *vertex);
    glAttachShader(name, *fragment);
    // Attribute locations take effect only at the next link, so they are bound before it. Binding
    // a name the text lacks, such as normal in the default one, is no error.
    glBindAttribLocation(name, attr_position, "position");
    glBindAttribLocation(name, attr_texcoord, "texcoord");
    glBindAttribLocation(name, attr_color0, "color0");
    glBindAttribLocation(name, attr_normal, "normal");
    glLinkProgram(name);
    // The program keeps attached shaders alive, so they can be given up whether or not the link
    // worked.
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(name, length, nullptr, log.data());
        glDeleteProgram(name);
        return Error{"link: " + trimmed_log(log)};
    }
    // Model is always the identity and Texture always unit 0: given once, here.
    glUseProgram(name);
    // glUseProgram was called directly, so the record of the current program is brought up to date
    // by hand.
    gl.bound.program = name;
    const Mat4 identity;
    glUniformMatrix4fv(glGetUniformLocation(name, "Model"), 1, GL_FALSE, identity.m.data());
    glUniform1i(glGetUniformLocation(name, "Texture"), 0);
    ++gl.counts.programs_linked;
    GlProgram program;
    program.name = name;
    program.projection = glGetUniformLocation(name, "Projection");
    return program;
}

GlMaterial waiting_gl_material(const MaterialDesc& desc) {
    GlMaterial m;
    m.pipeline = desc.pipeline;
    m.waiting = desc;
    return m;
}

// A material is waiting, linked or failed, and leaves the waiting state once, here. Only a waiting
// one reaches GL; the other two return at once.
Status link_material(GlState& gl, GlPrograms& programs, GlMaterial& m) {
    if (m.linked) return ok_status();
    if (!m.waiting) return Error{m.failure};
    // The texts are taken out before the attempt, so a failure is not compiled again at every
    // draw.
    const MaterialDesc desc = std::move(*m.waiting);
    m.waiting.reset();
    Result<size_t> program = program_for(gl, programs, desc.vertex, desc.fragment, desc.uniforms);
    if (!program) {
        m.failure = program.error();
        m.waiting_values.clear();
        return program.take_error();
    }
    m.linked = true;
    m.program = *program;
    // Uniforms of its own would have to be set on both programs: such materials keep one. A twin
    // that does not build leaves the material reading its white texture.
    const std::string plain = plain_fragment_text(desc.fragment);
    if (desc.uniforms.empty() && !plain.empty())
        if (Result<size_t> twin = program_for(gl, programs, desc.vertex, plain, {}); twin) m.plain = *twin;
    // The linked flag is already set, so send_uniform uploads instead of adding to the list being
    // walked. Names the program lacks are dropped there.
    for (const GlWaitingValue& v : m.waiting_values) send_uniform(gl, programs, m, v.name, v.values, v.type);
    m.waiting_values.clear();
    return ok_status();
}

bool link_for_draw(GlState& gl, GlPrograms& programs, GlMaterial& m) {
    if (m.linked) return true;
    // Read before link_material, which clears the waiting texts: afterwards a first failure would
    // look like a repeated one, and the message would never be printed.
    const bool first_try = m.waiting.has_value();
    Status linked = link_material(gl, programs, m);
    if (!linked && first_try)
        std::fprintf(stderr, "a material compiled when first used cannot be drawn with: %s\n",
                     linked.error().c_str());
    return static_cast<bool>(linked);
}

Result<GlMaterial> make_default_gl_material(GlState& gl, GlPrograms& programs) {
    MaterialDesc desc;
    desc.vertex = default_vertex_text;
    desc.fragment = default_fragment_text;
    desc.pipeline = {false, false, true};
    GlMaterial m = waiting_gl_material(desc);
    if (Status linked = link_material(gl, programs, m); !linked) return linked.take_error();
    return m;
}

void use_program_with(GlState& gl, GlProgram& program, const Mat4& projection) {
    // Comes before the early return: the caller's draw needs this program current even when its
    // projection is unchanged, and the upload below writes to the current program.
    use_program(gl, program.name);
    if (program.projection_known && program.projection_value.m == projection.m) return;
    program.projection_known = true;
    program.projection_value = projection;
    ++gl.counts.matrix_uploads;
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, projection.m.data());
}

// Materials keep indices into this list, so none linked before this call may be drawn with or
// given values afterwards.
void delete_programs(GlPrograms& programs) {
    for (const GlProgram& program : programs.list) glDeleteProgram(program.name);
    programs.list.clear();
    programs.by_texts.clear();
}

// Before linking, the material's own declarations answer; after it, the program's list, which can
// include names declared by another material with the same texts. A failed material has none.
bool has_uniform(const GlPrograms& programs, const GlMaterial& m, std::string_view name) {
    if (m.linked) return find_uniform(programs.list[m.program], name).has_value();
    if (!m.waiting) return false;
    for (const UniformDecl& u : m.waiting->uniforms)
        if (u.name == name) return true;
    return false;
}

void send_uniform(GlState& gl, GlPrograms& programs, GlMaterial& m, std::string_view name,
                  std::span<const float> values, UniformType type) {
    if (!m.linked) {
        // A value is no reason to build the program: it waits for the first draw that is.
        if (!m.waiting) return;
        for (GlWaitingValue& v : m.waiting_values)
            if (v.name == name) {
                // Only the latest value is kept: 1.0 and then 2.0 before the link sends just 2.0.
                v.values.assign(values.begin(), values.end());
                v.type = type;
                return;
            }
        m.waiting_values.push_back({std::string(name), std::vector<float>(values.begin(), values.end()), type});
        return;
    }
    // The value belongs to the program, so materials made from the same texts share whichever was
    // set last through any of them.
    GlProgram& program = programs.list[m.program];
    const std::optional<size_t> uniform = find_uniform(program, name);
    if (!uniform) return;
    GlUniform& u = program.uniforms[*uniform];
    if (u.location < 0) return;
    // Compared bit for bit: -0 and 0 are different values to send.
    if (u.sent.size() == values.size() && std::memcmp(values.data(), u.sent.data(), values.size_bytes()) == 0)
        return;
    u.sent.assign(values.begin(), values.end());
    // Binding is left until an upload is certain, so a repeated value does not switch programs.
    use_program(gl, program.name);
    upload_uniform(gl, u.location, values, type);
}

}  // namespace bm
