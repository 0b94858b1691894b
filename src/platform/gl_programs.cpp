// gl_programs: compiling, linking and feeding the shader programs.
#include "platform/gl_programs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace bm {

namespace {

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
    for (size_t at = text.find(read); at != std::string::npos; at = text.find(read, at)) {
        text.replace(at, read.size(), "vec4(1.0)");
        ++found;
    }
    if (found == 0 || text.find("texture2D") != std::string::npos) return {};
    return text;
}

void upload_uniform(GlState& gl, GLint location, const std::vector<float>& values, UniformType type) {
    ++gl.counts.uniform_uploads;
    if (type == UniformType::Float) glUniform1f(location, values[0]);
    else if (type == UniformType::Vec2) glUniform2f(location, values[0], values[1]);
    else glUniform4fv(location, static_cast<GLsizei>(values.size() / 4), values.data());
}

}  // namespace

GlMaterial gl_material(const MaterialDesc& desc) {
    GlMaterial m;
    m.vertex = desc.vertex;
    m.fragment = desc.fragment;
    m.pipeline = desc.pipeline;
    for (const UniformDecl& u : desc.uniforms) m.uniforms.push_back({u.name, -1, {}});
    // Uniforms of its own would have to be set on both programs: such materials keep one.
    m.plain_possible = desc.uniforms.empty() && !plain_fragment_text(desc.fragment).empty();
    return m;
}

GlMaterial default_gl_material() {
    MaterialDesc desc;
    desc.vertex = default_vertex_text;
    desc.fragment = default_fragment_text;
    desc.pipeline = {false, false, true};
    return gl_material(desc);
}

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
    glBindAttribLocation(name, attr_position, "position");
    glBindAttribLocation(name, attr_texcoord, "texcoord");
    glBindAttribLocation(name, attr_color0, "color0");
    glBindAttribLocation(name, attr_normal, "normal");
    glLinkProgram(name);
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

Status link_material(GlState& gl, GlMaterial& m) {
    Result<GlProgram> program = link_program(gl, m.vertex, m.fragment);
    if (!program) {
        m.failed = true;
        return program.take_error();
    }
    m.linked = true;
    m.program = *program;
    for (GlUniform& u : m.uniforms) {
        u.location = glGetUniformLocation(m.program.name, u.name.c_str());
        if (u.waiting && u.location >= 0) upload_uniform(gl, u.location, u.sent, u.type);
        u.waiting = false;
    }
    if (!m.plain_possible) {
        m.vertex = std::string();
        m.fragment = std::string();
    }
    return ok_status();
}

bool link_for_draw(GlState& gl, GlMaterial& m) {
    if (m.linked) return true;
    if (m.failed) return false;
    Status linked = link_material(gl, m);
    if (!linked)
        std::fprintf(stderr, "a material compiled when first used cannot be drawn with: %s\n",
                     linked.error().c_str());
    return static_cast<bool>(linked);
}

GlProgram* plain_program(GlState& gl, GlMaterial& m) {
    if (!m.plain_possible) return nullptr;
    if (!m.plain_tried) {
        m.plain_tried = true;
        // A twin that does not build leaves the material reading its white texture.
        Result<GlProgram> program = link_program(gl, m.vertex, plain_fragment_text(m.fragment));
        if (program) m.plain = *program;
        m.vertex = std::string();
        m.fragment = std::string();
    }
    return m.plain.name != 0 ? &m.plain : nullptr;
}

void use_program_with(GlState& gl, GlProgram& program, const Mat4& projection) {
    use_program(gl, program.name);
    if (program.projection_known && program.projection_value.m == projection.m) return;
    program.projection_known = true;
    program.projection_value = projection;
    ++gl.counts.matrix_uploads;
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, projection.m.data());
}

void delete_programs(GlMaterial& m) {
    if (m.program.name != 0) glDeleteProgram(m.program.name);
    if (m.plain.name != 0) glDeleteProgram(m.plain.name);
    m.program.name = 0;
    m.plain.name = 0;
}

std::optional<size_t> find_uniform(const GlMaterial& m, std::string_view name) {
    for (size_t k = 0; k < m.uniforms.size(); ++k)
        if (m.uniforms[k].name == name) return k;
    return std::nullopt;
}

void send_uniform(GlState& gl, GlMaterial& m, size_t uniform, std::span<const float> values, UniformType type) {
    if (m.failed) return;
    GlUniform& u = m.uniforms[uniform];
    if (!m.linked) {
        // A value is no reason to build the program: it waits for the first draw that is.
        u.sent.assign(values.begin(), values.end());
        u.type = type;
        u.waiting = true;
        return;
    }
    if (u.location < 0) return;
    // Compared bit for bit: -0 and 0 are different values to send.
    if (u.sent.size() == values.size() && std::memcmp(values.data(), u.sent.data(), values.size_bytes()) == 0)
        return;
    u.sent.assign(values.begin(), values.end());
    use_program(gl, m.program.name);
    upload_uniform(gl, u.location, u.sent, type);
}

}  // namespace bm
