// gl_gfx: the drawing seam over OpenGL ES 2.
#include "platform/gl_gfx.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/numeric.h"
#include "gfx/shapes.h"

namespace bm {

namespace {

// Every material's attributes sit at these locations, bound before linking.
constexpr GLuint attr_position = 0;
constexpr GLuint attr_texcoord = 1;
constexpr GLuint attr_color0 = 2;
constexpr GLuint attr_normal = 3;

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
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return Error{(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log};
}

Result<GLuint> link_program(const std::string& vertex_text, const std::string& fragment_text) {
    Result<GLuint> vertex = compile_shader(GL_VERTEX_SHADER, vertex_text);
    if (!vertex) return vertex.take_error();
    Result<GLuint> fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_text);
    if (!fragment) {
        glDeleteShader(*vertex);
        return fragment.take_error();
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    glBindAttribLocation(program, attr_position, "position");
    glBindAttribLocation(program, attr_texcoord, "texcoord");
    glBindAttribLocation(program, attr_color0, "color0");
    glBindAttribLocation(program, attr_normal, "normal");
    glLinkProgram(program);
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        // Model is always the identity and Texture always unit 0: given once, here. The caller
        // makes the program current again.
        glUseProgram(program);
        const Mat4 identity;
        glUniformMatrix4fv(glGetUniformLocation(program, "Model"), 1, GL_FALSE, identity.m.data());
        glUniform1i(glGetUniformLocation(program, "Texture"), 0);
        return program;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return Error{"link: " + log};
}

GLint filter_of(Filter filter) { return filter == Filter::Linear ? GL_LINEAR : GL_NEAREST; }

bool has_extension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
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

}  // namespace

GlGfx::GlGfx(uint32_t max_vertices, uint32_t max_indices)
    : BatchingGfx(max_vertices, max_indices) {
    default_material_.vertex = default_vertex_text;
    default_material_.fragment = default_fragment_text;
    default_material_.plain_possible = !plain_fragment_text(default_fragment_text).empty();
    link_material(default_material_);
    default_material_.pipeline = {false, false, true};
    depth24_ = has_extension("GL_OES_depth24");

    // State no draw changes, set once.
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (GLuint attribute : {attr_position, attr_texcoord, attr_color0, attr_normal})
        glEnableVertexAttribArray(attribute);

    glGenTextures(1, &white_);
    bind_texture(white_);
    const uint8_t white_pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white_pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    set_default_camera();
}

GlGfx::~GlGfx() {
    for (auto& [id, t] : targets_) {
        glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth != 0) glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    for (auto& [id, m] : materials_) {
        if (m.program.name != 0) glDeleteProgram(m.program.name);
        if (m.plain.name != 0) glDeleteProgram(m.plain.name);
    }
    for (auto& [id, k] : kept_) {
        glDeleteBuffers(1, &k.vertices);
        glDeleteBuffers(1, &k.indices);
    }
    for (StreamSlot& slot : stream_) {
        glDeleteBuffers(1, &slot.vertices);
        glDeleteBuffers(1, &slot.indices);
    }
    if (default_material_.program.name != 0) glDeleteProgram(default_material_.program.name);
    if (default_material_.plain.name != 0) glDeleteProgram(default_material_.plain.name);
    glDeleteTextures(1, &white_);
}

void GlGfx::set_window_size(Vec2 logical, Vec2 physical) {
    logical_size_ = logical;
    physical_size_ = physical;
}

void GlGfx::begin_recorded_frame() {
    flush();
    recording_ = true;
    resources_changed_ = false;
    fingerprint_ = 0xcbf29ce484222325ull;
    recorded_.clear();
}

bool GlGfx::finish_recorded_frame() {
    flush();
    if (!recording_) {
        // Sent part-way (a picture was read back): shown, and its fingerprint is incomplete.
        shown_ = 0;
        return true;
    }
    const bool same = !resources_changed_ && shown_ != 0 && fingerprint_ == shown_;
    if (same) {
        recorded_.clear();
        recording_ = false;
        return false;
    }
    send_recorded();
    shown_ = resources_changed_ ? 0 : fingerprint_;
    return true;
}

void GlGfx::forget_shown_frame() { shown_ = 0; }

void GlGfx::send_recorded() {
    recording_ = false;
    for (const std::function<void()>& call : recorded_) call();
    recorded_.clear();
}

void GlGfx::note_change() {
    if (recording_) resources_changed_ = true;
}

void GlGfx::note(uint64_t value) { fingerprint_ = (fingerprint_ ^ value) * 0x100000001b3ull + (fingerprint_ >> 29); }

void GlGfx::note(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t word = 0;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        std::memcpy(&word, p, 8);
        note(word);
    }
    word = 0;
    std::memcpy(&word, p, bytes);
    note(word ^ (uint64_t{bytes} << 56));
}

void GlGfx::note(const DrawState& state) {
    note(uint64_t{state.material});
    note(state.projection.m.data(), state.projection.m.size() * sizeof(float));
    note(uint64_t{state.surface.framebuffer});
    note((static_cast<uint64_t>(static_cast<uint32_t>(state.surface.width)) << 32) |
         static_cast<uint32_t>(state.surface.height));
    note(uint64_t{state.three_d});
}

Vec2 GlGfx::screen_size() const { return physical_size_; }

float GlGfx::dpi_scale() const {
    if (logical_size_.x <= 0.0f) return 1.0f;
    return physical_size_.x / logical_size_.x;
}

GLuint GlGfx::texture_name(TextureId texture) const {
    auto it = textures_.find(texture.id);
    return it == textures_.end() ? white_ : it->second.name;
}

void GlGfx::upload_pixels(GLuint name, const Image& image) {
    bind_texture(name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool complete = image.pixels.size() >= static_cast<size_t>(image.width) * image.height * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 complete && !image.pixels.empty() ? image.pixels.data() : nullptr);
}

void GlGfx::set_filter(GLuint name, Filter filter) {
    bind_texture(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter_of(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_of(filter));
}

TextureId GlGfx::make_texture(const Image& image) {
    flush();
    note_change();
    GlTexture t;
    glGenTextures(1, &t.name);
    uint32_t id = next_texture_++;
    t.width = image.width;
    t.height = image.height;
    textures_[id] = t;
    bind_texture(t.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A new texture: nothing kept before can read it.
    upload_pixels(t.name, image);
    return {id};
}

void GlGfx::update_texture(TextureId texture, const Image& image) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    // A picture refreshed with what it already holds (a map that did not change) is no change.
    Image& last = last_updates_[texture.id];
    if (last.width == image.width && last.height == image.height && last.pixels == image.pixels &&
        it->second.width == image.width && it->second.height == image.height)
        return;
    last = image;
    flush();
    note_change();
    it->second.width = image.width;
    it->second.height = image.height;
    const GLuint name = it->second.name;
    if (recording_) send([this, name, image] { upload_pixels(name, image); });
    else upload_pixels(name, image);
}

void GlGfx::set_texture_filter(TextureId texture, Filter filter) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    flush();
    note_change();
    const GLuint name = it->second.name;
    send([this, name, filter] { set_filter(name, filter); });
}

Vec2 GlGfx::texture_size(TextureId texture) const {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return {1.0f, 1.0f};
    return {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

void GlGfx::free_texture(TextureId texture) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    flush();
    note_change();
    const GLuint name = it->second.name;
    textures_.erase(it);
    last_updates_.erase(texture.id);
    send([this, name] {
        glDeleteTextures(1, &name);
        forget_name(name);
    });
}

RenderTargetId GlGfx::make_render_target(uint32_t width, uint32_t height, DepthBuffer depth) {
    flush();
    note_change();
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    Image blank;
    blank.width = static_cast<uint16_t>(std::min(width, 65535u));
    blank.height = static_cast<uint16_t>(std::min(height, 65535u));
    TextureId texture = make_texture(blank);

    GlTarget t;
    t.texture = texture.id;
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.framebuffer);
    bind_framebuffer(t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           textures_[texture.id].name, 0);
    if (depth == DepthBuffer::Depth24) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // 24-bit depth where the driver offers it, else the 16 bits every ES 2 driver has.
        GLenum format = depth24_ ? 0x81A6 /* GL_DEPTH_COMPONENT24_OES */ : GL_DEPTH_COMPONENT16;
        glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    uint32_t id = next_target_++;
    targets_[id] = t;
    bind_surface(surface_of(surface_));
    return {id};
}

TextureId GlGfx::render_target_texture(RenderTargetId target) const {
    auto it = targets_.find(target.id);
    return it == targets_.end() ? TextureId{} : TextureId{it->second.texture};
}

void GlGfx::free_render_target(RenderTargetId target) {
    auto it = targets_.find(target.id);
    if (it == targets_.end()) return;
    flush();
    note_change();
    const GLuint framebuffer = it->second.framebuffer;
    const GLuint depth = it->second.depth;
    const uint32_t texture = it->second.texture;
    targets_.erase(it);
    send([this, framebuffer, depth] {
        glDeleteFramebuffers(1, &framebuffer);
        if (depth != 0) glDeleteRenderbuffers(1, &depth);
        forget_name(framebuffer);
    });
    free_texture({texture});
    if (surface_ == target.id) set_default_camera();
}

Status GlGfx::link_now(GlMaterial& m) {
    Result<GLuint> program = link_program(m.vertex, m.fragment);
    if (!program) {
        m.failed = true;
        return program.take_error();
    }
    ++counts_.programs_linked;
    bound_.program = *program;  // link_program leaves it current
    m.linked = true;
    m.program.name = *program;
    m.program.projection = glGetUniformLocation(*program, "Projection");
    for (GlUniform& u : m.uniforms) {
        u.location = glGetUniformLocation(*program, u.name.c_str());
        if (u.waiting && u.location >= 0) upload_uniform(u.location, u.sent, u.type);
        u.waiting = false;
    }
    if (!m.plain_possible) {
        m.vertex = std::string();
        m.fragment = std::string();
    }
    return ok_status();
}

bool GlGfx::link_material(GlMaterial& m) {
    if (m.linked) return true;
    if (m.failed) return false;
    Status linked = link_now(m);
    if (!linked)
        std::fprintf(stderr, "a material compiled when first used cannot be drawn with: %s\n",
                     linked.error().c_str());
    return static_cast<bool>(linked);
}

GlGfx::GlProgram* GlGfx::plain_program(GlMaterial& m) {
    if (!m.plain_possible) return nullptr;
    if (!m.plain_tried) {
        m.plain_tried = true;
        // A twin that does not build leaves the material reading its white texture.
        Result<GLuint> program = link_program(m.vertex, plain_fragment_text(m.fragment));
        if (program) {
            ++counts_.programs_linked;
            bound_.program = *program;
            m.plain.name = *program;
            m.plain.projection = glGetUniformLocation(*program, "Projection");
        }
        m.vertex = std::string();
        m.fragment = std::string();
    }
    return m.plain.name != 0 ? &m.plain : nullptr;
}

Result<MaterialId> GlGfx::make_material(const MaterialDesc& desc) {
    flush();
    note_change();
    GlMaterial m;
    m.vertex = desc.vertex;
    m.fragment = desc.fragment;
    m.pipeline = desc.pipeline;
    for (const UniformDecl& u : desc.uniforms) m.uniforms.push_back({u.name, -1, {}});
    // Uniforms of its own would have to be set on both programs: such materials keep one.
    m.plain_possible = desc.uniforms.empty() && !plain_fragment_text(desc.fragment).empty();
    if (!desc.built_when_first_used)
        if (Status linked = link_now(m); !linked) return linked.take_error();
    uint32_t id = next_material_++;
    materials_[id] = std::move(m);
    return MaterialId{id};
}

void GlGfx::use_material(MaterialId material) {
    if (material.id == material_) return;
    flush();
    material_ = materials_.count(material.id) != 0 ? material.id : 0;
}

GlGfx::GlUniform* GlGfx::find_uniform(GlMaterial& m, std::string_view name, size_t& index) {
    for (size_t k = 0; k < m.uniforms.size(); ++k)
        if (m.uniforms[k].name == name) {
            index = k;
            return &m.uniforms[k];
        }
    return nullptr;
}

void GlGfx::send_uniform(GlMaterial& m, size_t uniform, const float* values, size_t count, UniformType type) {
    if (m.failed) return;
    GlUniform& u = m.uniforms[uniform];
    if (!m.linked) {
        // A value is no reason to build the program: it waits for the first draw that is.
        u.sent.assign(values, values + count);
        u.type = type;
        u.waiting = true;
        return;
    }
    if (u.location < 0) return;
    // Compared bit for bit: -0 and 0 are different values to send.
    if (u.sent.size() == count && std::memcmp(values, u.sent.data(), count * sizeof(float)) == 0) return;
    u.sent.assign(values, values + count);
    use_program(m.program.name);
    upload_uniform(u.location, u.sent, type);
}

void GlGfx::upload_uniform(GLint location, const std::vector<float>& values, UniformType type) {
    ++counts_.uniform_uploads;
    if (type == UniformType::Float) glUniform1f(location, values[0]);
    else if (type == UniformType::Vec2) glUniform2f(location, values[0], values[1]);
    else glUniform4fv(location, static_cast<GLsizei>(values.size() / 4), values.data());
}

void GlGfx::set_uniform_float(MaterialId material, std::string_view name, float value) {
    auto it = materials_.find(material.id);
    if (it == materials_.end()) return;
    size_t index = 0;
    if (find_uniform(it->second, name, index) == nullptr) return;
    flush();
    GlMaterial* m = &it->second;
    note(0x756631u);
    note(uint64_t{material.id} << 32 | index);
    note(&value, sizeof value);
    send([this, m, index, value] { send_uniform(*m, index, &value, 1, UniformType::Float); });
}

void GlGfx::set_uniform_vec2(MaterialId material, std::string_view name, Vec2 value) {
    auto it = materials_.find(material.id);
    if (it == materials_.end()) return;
    size_t index = 0;
    if (find_uniform(it->second, name, index) == nullptr) return;
    flush();
    GlMaterial* m = &it->second;
    note(0x756632u);
    note(uint64_t{material.id} << 32 | index);
    note(&value.x, sizeof value.x);
    note(&value.y, sizeof value.y);
    send([this, m, index, value] {
        const float both[2] = {value.x, value.y};
        send_uniform(*m, index, both, 2, UniformType::Vec2);
    });
}

void GlGfx::set_uniform_vec4_array(MaterialId material, std::string_view name,
                                   std::span<const Vec4> values) {
    auto it = materials_.find(material.id);
    if (it == materials_.end() || values.empty()) return;
    size_t index = 0;
    if (find_uniform(it->second, name, index) == nullptr) return;
    flush();
    GlMaterial* m = &it->second;
    static_assert(sizeof(Vec4) == 4 * sizeof(float));
    const auto* floats = reinterpret_cast<const float*>(values.data());
    const size_t count = values.size() * 4;
    note(0x756634u);
    note(uint64_t{material.id} << 32 | index);
    note(floats, count * sizeof(float));
    if (!recording_) {
        send_uniform(*m, index, floats, count, UniformType::Vec4Array);
        return;
    }
    send([this, m, index, kept = std::vector<float>(floats, floats + count)] {
        send_uniform(*m, index, kept.data(), kept.size(), UniformType::Vec4Array);
    });
}

GlGfx::Surface GlGfx::surface_of(uint32_t target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return {0, to_i32(physical_size_.x), to_i32(physical_size_.y)};
    return {it->second.framebuffer, static_cast<GLsizei>(it->second.width), static_cast<GLsizei>(it->second.height)};
}

void GlGfx::bind_surface(const Surface& surface) {
    bind_framebuffer(surface.framebuffer);
    if (surface.width == bound_.width && surface.height == bound_.height) return;
    bound_.width = surface.width;
    bound_.height = surface.height;
    ++counts_.viewports;
    glViewport(0, 0, surface.width, surface.height);
}

namespace {

// Whether GL is to be given `value`: not when it holds it already. When it is, it holds it from
// now on, and the call is counted.
template <class Value>
bool takes(Value& held, Value value, uint64_t& count) {
    if (held == value) return false;
    held = value;
    ++count;
    return true;
}

}  // namespace

void GlGfx::bind_framebuffer(GLuint framebuffer) {
    if (takes(bound_.framebuffer, framebuffer, counts_.framebuffer_binds))
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GlGfx::use_program(GLuint program) {
    if (takes(bound_.program, program, counts_.program_switches)) glUseProgram(program);
}

void GlGfx::bind_texture(GLuint texture) {
    if (takes(bound_.texture, texture, counts_.texture_binds)) glBindTexture(GL_TEXTURE_2D, texture);
}

void GlGfx::bind_array_buffer(GLuint buffer) {
    if (takes(bound_.array_buffer, buffer, counts_.buffer_binds)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlGfx::bind_element_buffer(GLuint buffer) {
    if (takes(bound_.element_buffer, buffer, counts_.buffer_binds)) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GlGfx::set_pipeline(const PipelineState& pipe) {
    const int colour = pipe.colour_write ? 1 : 0;
    if (takes(bound_.colour_mask, colour, counts_.pipeline_changes)) {
        const GLboolean on = colour != 0 ? GL_TRUE : GL_FALSE;
        glColorMask(on, on, on, on);
    }
    const int test = pipe.depth_test ? 1 : 0;
    if (takes(bound_.depth_test, test, counts_.pipeline_changes)) {
        if (test != 0) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
    }
    const GLenum func = pipe.depth_equal ? GL_EQUAL : GL_LEQUAL;
    if (test != 0 && takes(bound_.depth_func, func, counts_.pipeline_changes)) glDepthFunc(func);
    const int mask = pipe.depth_write ? 1 : 0;
    if (takes(bound_.depth_mask, mask, counts_.pipeline_changes)) glDepthMask(mask != 0 ? GL_TRUE : GL_FALSE);
    const int blend = pipe.blend ? 1 : 0;
    if (takes(bound_.blend, blend, counts_.pipeline_changes)) {
        if (blend != 0) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
    }
}

void GlGfx::forget_name(GLuint name) {
    // GL unbinds a deleted object; a later object may get its name.
    if (bound_.texture == name) bound_.texture = unknown_name;
    if (bound_.framebuffer == name) bound_.framebuffer = unknown_name;
    if (bound_.array_buffer == name) bound_.array_buffer = unknown_name;
    if (bound_.element_buffer == name) bound_.element_buffer = unknown_name;
    if (bound_.pointed == name) bound_.pointed = unknown_name;
}

void GlGfx::set_projection(const Mat4& matrix, uint32_t target, bool three_d) {
    flush();
    surface_ = targets_.count(target) != 0 ? target : 0;
    projection_ = matrix;
    // Targets are drawn upside down in GL terms, so that their texture's first row is the
    // picture's top row, as in an Image.
    if (surface_ != 0) {
        Mat4 flip;
        flip.m[5] = -1.0f;
        projection_ = mat4_mul(flip, matrix);
    }
    camera_3d_ = three_d;
    if (!recording_) bind_surface(surface_of(surface_));
}

void GlGfx::set_camera_2d(const Camera2D& camera) {
    set_projection(camera_2d_matrix(camera), camera.target.id, false);
}

void GlGfx::set_camera_3d(const Camera3D& camera) {
    set_projection(camera_3d_matrix(camera), camera.target_surface.id, true);
}

void GlGfx::set_default_camera() {
    set_camera_2d({{0.0f, 0.0f, logical_size_.x, logical_size_.y}, {}});
}

void GlGfx::clear(Color color) {
    flush();
    const Surface surface = surface_of(surface_);
    note(0x636c72u);
    note(&color, sizeof color);
    note(uint64_t{surface.framebuffer});
    send([this, surface, color] {
        bind_surface(surface);
        if (bound_.depth_mask != 1 || bound_.colour_mask != 1) {
            PipelineState writes = {};
            writes.depth_write = true;
            writes.colour_write = true;
            writes.depth_test = bound_.depth_test == 1;
            writes.depth_equal = bound_.depth_func == GL_EQUAL;
            writes.blend = bound_.blend == 1;
            set_pipeline(writes);
        }
        glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ++sent_draws_;
    });
}

GlGfx::DrawState GlGfx::draw_state() const {
    DrawState state;
    state.material = material_;
    state.projection = projection_;
    state.surface = surface_of(surface_);
    state.three_d = camera_3d_;
    return state;
}

bool GlGfx::apply_draw_state(const DrawState& state, GLuint texture) {
    auto found = materials_.find(state.material);
    GlMaterial& m = found == materials_.end() ? default_material_ : found->second;
    PipelineState pipe = m.pipeline;
    if (found == materials_.end()) pipe = {state.three_d, state.three_d, true};
    if (!link_material(m)) return false;

    GlProgram* program = texture == white_ ? plain_program(m) : nullptr;
    const bool textured = program == nullptr;
    if (textured) program = &m.program;
    bind_surface(state.surface);
    use_program(program->name);
    if (!program->projection_known || program->projection_value.m != state.projection.m) {
        program->projection_known = true;
        program->projection_value = state.projection;
        ++counts_.matrix_uploads;
        glUniformMatrix4fv(program->projection, 1, GL_FALSE, state.projection.m.data());
    }
    if (textured) bind_texture(texture);
    set_pipeline(pipe);
    return true;
}

void GlGfx::point_attributes() {
    if (bound_.pointed == bound_.array_buffer) return;
    bound_.pointed = bound_.array_buffer;
    counts_.attribute_pointers += 4;
    const GLsizei stride = sizeof(MeshVertex);
    auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glVertexAttribPointer(attr_position, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(MeshVertex, position)));
    glVertexAttribPointer(attr_texcoord, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(MeshVertex, uv)));
    // Colour bytes stay 0..255: the shaders divide by 255.
    glVertexAttribPointer(attr_color0, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset(offsetof(MeshVertex, color)));
    glVertexAttribPointer(attr_normal, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(MeshVertex, normal)));
}

void GlGfx::submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                   BatchMode mode) {
    const DrawState state = draw_state();
    const GLuint name = texture_name(texture);
    const GLenum gl_mode = mode == BatchMode::Lines ? GL_LINES : GL_TRIANGLES;
    const StreamList vertex_list = stream_list(vertices.data(), vertices.size_bytes());
    const StreamList index_list = stream_list(indices.data(), indices.size_bytes());
    if (!recording_) {
        draw_stream_slot(state, fill_stream_slot(vertices, indices, vertex_list, index_list), indices.size(), name,
                         gl_mode);
        return;
    }
    note(0x647277u);
    note(state);
    note(uint64_t{name} << 32 | gl_mode);
    note(vertex_list.hash ^ vertex_list.bytes);
    note(index_list.hash ^ index_list.bytes);
    if (next_stream_slot_kept()) {
        // The lists go to their slot now (nothing is sent when it holds them already), so the
        // kept call needs no copy of them.
        const size_t slot = fill_stream_slot(vertices, indices, vertex_list, index_list);
        send([this, state, name, gl_mode, slot, count = indices.size()] {
            draw_stream_slot(state, slot, count, name, gl_mode);
        });
        return;
    }
    // Past the kept slots the draws share the last one, so each keeps its lists until it is sent.
    send([this, state, name, gl_mode, vertex_list, index_list,
          kept_vertices = std::vector<MeshVertex>(vertices.begin(), vertices.end()),
          kept_indices = std::vector<uint16_t>(indices.begin(), indices.end())] {
        draw_stream_slot(state, fill_stream_slot(kept_vertices, kept_indices, vertex_list, index_list),
                         kept_indices.size(), name, gl_mode);
    });
}

namespace {

// At most this many streamed draws a frame keep their geometry for the next frame; later ones
// share the last slot.
constexpr size_t stream_max_slots = 1024;

// A hash of a list's bytes in four lanes, which the processor works on side by side.
uint64_t list_hash(const void* data, size_t bytes) {
    constexpr uint64_t k = 0x9e3779b97f4a7c15ull;
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t lane[4] = {k, k ^ 1, k ^ 2, k ^ 3};
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        return h ^ (h >> 31);
    };
    uint64_t w[4];
    for (; bytes >= 32; bytes -= 32, p += 32) {
        std::memcpy(w, p, 32);
        for (int i = 0; i < 4; ++i) lane[i] = mix(lane[i], w[i]);
    }
    uint64_t h = mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]);
    for (; bytes >= 8; bytes -= 8, p += 8) {
        std::memcpy(w, p, 8);
        h = mix(h, w[0]);
    }
    w[0] = 0;
    std::memcpy(w, p, bytes);
    return mix(mix(h, w[0]), bytes);
}

}  // namespace

GlGfx::StreamList GlGfx::stream_list(const void* data, size_t bytes) { return {bytes, list_hash(data, bytes)}; }

void GlGfx::start_frame() { stream_next_ = 0; }

void GlGfx::upload_stream(GLenum target, const void* data, size_t bytes) {
    // Into the bound buffer; the attribute pointers keep reading it.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    counts_.buffer_uploads += 1;
    counts_.bytes_uploaded += bytes;
}

bool GlGfx::next_stream_slot_kept() const { return stream_next_ + 1 < stream_max_slots; }

size_t GlGfx::fill_stream_slot(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                               StreamList vertex_list, StreamList index_list) {
    // The n-th streamed draw of a frame is most often the n-th of the last one: when it draws the
    // same lists, they are still in its buffers.
    const size_t at = std::min(stream_next_, stream_max_slots - 1);
    stream_next_ += 1;
    if (at == stream_.size()) {
        stream_.emplace_back();
        glGenBuffers(1, &stream_.back().vertices);
        glGenBuffers(1, &stream_.back().indices);
    }
    StreamSlot& slot = stream_[at];
    if (slot.vertex_list != vertex_list) {
        slot.vertex_list = vertex_list;
        bind_array_buffer(slot.vertices);
        upload_stream(GL_ARRAY_BUFFER, vertices.data(), vertices.size_bytes());
    }
    if (slot.index_list != index_list) {
        slot.index_list = index_list;
        bind_element_buffer(slot.indices);
        upload_stream(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes());
    }
    return at;
}

void GlGfx::draw_stream_slot(const DrawState& state, size_t slot, size_t index_count, GLuint texture,
                             GLenum mode) {
    if (!apply_draw_state(state, texture)) return;
    bind_array_buffer(stream_[slot].vertices);
    bind_element_buffer(stream_[slot].indices);
    point_attributes();
    ++counts_.draws;
    glDrawElements(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_SHORT, nullptr);
    ++sent_draws_;
}

KeptMeshId GlGfx::upload_mesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.vertices.size() > max_mesh_vertices) return {};
    flush();
    note_change();
    GlKeptMesh kept;
    kept.index_count = static_cast<GLsizei>(mesh.indices.size());
    kept.texture = mesh.texture;
    glGenBuffers(1, &kept.vertices);
    glGenBuffers(1, &kept.indices);
    bind_array_buffer(kept.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    bind_element_buffer(kept.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    counts_.buffer_uploads += 2;
    counts_.bytes_uploaded += mesh.vertices.size() * sizeof(MeshVertex) + mesh.indices.size() * sizeof(uint16_t);
    uint32_t id = next_kept_++;
    kept_[id] = kept;
    return {id};
}

void GlGfx::update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) {
    auto it = kept_.find(mesh.id);
    if (it == kept_.end()) return;
    flush();
    note_change();
    it->second.index_count = static_cast<GLsizei>(indices.size());
    const GLuint buffer = it->second.indices;
    send([this, buffer, kept = std::vector<uint16_t>(indices.begin(), indices.end())] {
        bind_element_buffer(buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept.size() * sizeof(uint16_t)), kept.data(),
                     GL_STATIC_DRAW);
        counts_.buffer_uploads += 1;
        counts_.bytes_uploaded += kept.size() * sizeof(uint16_t);
    });
}

void GlGfx::draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) {
    auto it = kept_.find(mesh.id);
    if (it == kept_.end()) return;
    const GlKeptMesh kept = it->second;
    const uint32_t all = static_cast<uint32_t>(kept.index_count);
    const uint32_t first = std::min(first_index, all);
    const uint32_t count = std::min(index_count, all - first) / 3 * 3;
    if (count == 0) return;
    flush();
    const DrawState state = draw_state();
    const GLuint name = texture_name(kept.texture);
    note(0x6b6570u);
    note(state);
    note(uint64_t{kept.vertices} << 32 | kept.indices);
    note(uint64_t{name} << 32 | count);
    note(first);
    send([this, state, kept, name, first, count] {
        if (!apply_draw_state(state, name)) return;
        bind_array_buffer(kept.vertices);
        bind_element_buffer(kept.indices);
        point_attributes();
        ++counts_.draws;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint16_t)));
        ++sent_draws_;
    });
    count_draw(0);
}

void GlGfx::free_mesh(KeptMeshId mesh) {
    auto it = kept_.find(mesh.id);
    if (it == kept_.end()) return;
    flush();
    note_change();
    const GLuint buffers[2] = {it->second.vertices, it->second.indices};
    kept_.erase(it);
    send([this, buffers0 = buffers[0], buffers1 = buffers[1]] {
        const GLuint both[2] = {buffers0, buffers1};
        glDeleteBuffers(2, both);
        forget_name(buffers0);
        forget_name(buffers1);
    });
}

Image GlGfx::read_window_pixels() {
    flush();
    if (recording_) send_recorded();
    bind_framebuffer(0);
    uint32_t w = std::min(to_u32(physical_size_.x), 65535u);
    uint32_t h = std::min(to_u32(physical_size_.y), 65535u);
    Image image = make_image(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    std::vector<uint8_t> rows(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first.
    size_t stride = static_cast<size_t>(w) * 4;
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(image.pixels.data() + y * stride, rows.data() + (h - 1 - y) * stride, stride);
    bind_surface(surface_of(surface_));
    return image;
}

Image GlGfx::read_target_pixels(RenderTargetId target) {
    auto it = targets_.find(target.id);
    if (it == targets_.end()) return {};
    flush();
    if (recording_) send_recorded();
    bind_framebuffer(it->second.framebuffer);
    uint32_t w = std::min(it->second.width, 65535u);
    uint32_t h = std::min(it->second.height, 65535u);
    Image image = make_image(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Targets are drawn upside down in GL terms, so GL's first row is the picture's top row.
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    bind_surface(surface_of(surface_));
    return image;
}

}  // namespace bm
