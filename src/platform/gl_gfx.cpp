// gl_gfx: the drawing seam over OpenGL ES 2: resources, cameras and the recorded frame.
#include "platform/gl_gfx.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <optional>

#include "base/numeric.h"

namespace bm {

namespace {

// The program of a material that has none (the layer's own, where the driver cannot build it).
constexpr size_t no_program = static_cast<size_t>(-1);

GLint filter_of(Filter filter) { return filter == Filter::Linear ? GL_LINEAR : GL_NEAREST; }

bool has_extension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

GlGfx::GlGfx(uint32_t max_vertices, uint32_t max_indices)
    : BatchingGfx(max_vertices, max_indices) {
    // Only a broken driver fails this: it is said, and the layer's own draws are then left out.
    Result<GlMaterial> own = make_default_gl_material(gl_, programs_);
    if (own) {
        default_material_ = *own;
    } else {
        default_material_.program = no_program;
        std::fprintf(stderr, "the drawing layer's own material: %s\n", own.error().c_str());
    }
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
    bind_texture(gl_, white_);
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
    for (auto& [id, k] : kept_) delete_kept_mesh(gl_, k);
    delete_stream(stream_);
    delete_programs(programs_);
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
    bind_texture(gl_, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool complete = image.pixels.size() >= static_cast<size_t>(image.width) * image.height * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 complete && !image.pixels.empty() ? image.pixels.data() : nullptr);
}

void GlGfx::set_filter(GLuint name, Filter filter) {
    bind_texture(gl_, name);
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
    bind_texture(gl_, t.name);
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
        forget_name(gl_, name);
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
    bind_framebuffer(gl_, t.framebuffer);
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
    bind_surface(gl_, surface_of(surface_));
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
        forget_name(gl_, framebuffer);
    });
    free_texture({texture});
    if (surface_ == target.id) set_default_camera();
}

Status GlGfx::build_material(MaterialId material) {
    auto it = materials_.find(material.id);
    if (it == materials_.end() || it->second.linked) return ok_status();
    flush();
    note_change();
    return link_material(gl_, programs_, it->second);
}

Result<MaterialId> GlGfx::make_material(const MaterialDesc& desc) {
    flush();
    note_change();
    GlMaterial m = waiting_gl_material(desc);
    if (!desc.built_when_first_used)
        if (Status linked = link_material(gl_, programs_, m); !linked) return linked.take_error();
    uint32_t id = next_material_++;
    materials_[id] = std::move(m);
    return MaterialId{id};
}

void GlGfx::use_material(MaterialId material) {
    if (material.id == material_) return;
    flush();
    material_ = materials_.count(material.id) != 0 ? material.id : 0;
}

void GlGfx::set_uniform(MaterialId material, std::string_view name, std::span<const float> values,
                        UniformType type) {
    auto it = materials_.find(material.id);
    if (it == materials_.end() || values.empty() || !has_uniform(programs_, it->second, name)) return;
    flush();
    GlMaterial* m = &it->second;
    note(0x756600u + static_cast<uint64_t>(type));
    note(uint64_t{material.id});
    note(name.data(), name.size());
    note(values.data(), values.size_bytes());
    if (!recording_) {
        send_uniform(gl_, programs_, *m, name, values, type);
        return;
    }
    send([this, m, name = std::string(name), type, kept = std::vector<float>(values.begin(), values.end())] {
        send_uniform(gl_, programs_, *m, name, kept, type);
    });
}

void GlGfx::set_uniform_float(MaterialId material, std::string_view name, float value) {
    set_uniform(material, name, std::span<const float>(&value, 1), UniformType::Float);
}

void GlGfx::set_uniform_vec2(MaterialId material, std::string_view name, Vec2 value) {
    const float both[2] = {value.x, value.y};
    set_uniform(material, name, both, UniformType::Vec2);
}

void GlGfx::set_uniform_vec4_array(MaterialId material, std::string_view name, std::span<const Vec4> values) {
    static_assert(sizeof(Vec4) == 4 * sizeof(float));
    set_uniform(material, name, std::span<const float>(reinterpret_cast<const float*>(values.data()), values.size() * 4),
                UniformType::Vec4Array);
}

GlSurface GlGfx::surface_of(uint32_t target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return {0, to_i32(physical_size_.x), to_i32(physical_size_.y)};
    return {it->second.framebuffer, static_cast<GLsizei>(it->second.width), static_cast<GLsizei>(it->second.height)};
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
    if (!recording_) bind_surface(gl_, surface_of(surface_));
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
    const GlSurface surface = surface_of(surface_);
    note(0x636c72u);
    note(&color, sizeof color);
    note(uint64_t{surface.framebuffer});
    send([this, surface, color] {
        bind_surface(gl_, surface);
        allow_clear_writes(gl_);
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
    if (!link_for_draw(gl_, programs_, m)) return false;
    const bool textured = texture != white_ || !m.plain;
    const size_t index = textured ? m.program : *m.plain;
    if (index >= programs_.list.size()) return false;
    GlProgram* program = &programs_.list[index];
    bind_surface(gl_, state.surface);
    use_program_with(gl_, *program, state.projection);
    if (textured) bind_texture(gl_, texture);
    set_pipeline(gl_, pipe);
    return true;
}

void GlGfx::draw_buffers(const DrawState& state, GLuint texture, GLuint vertices, GLuint indices, GLenum mode,
                         uint32_t first, size_t count) {
    if (!apply_draw_state(state, texture)) return;
    draw_elements(gl_, vertices, indices, mode, first, count);
    ++sent_draws_;
}

void GlGfx::start_frame() { start_stream_frame(stream_); }

void GlGfx::submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                   BatchMode mode) {
    const DrawState state = draw_state();
    const GLuint name = texture_name(texture);
    const GLenum gl_mode = mode == BatchMode::Lines ? GL_LINES : GL_TRIANGLES;
    const StreamList vertex_list = stream_list(vertices.data(), vertices.size_bytes());
    const StreamList index_list = stream_list(indices.data(), indices.size_bytes());
    // Draws from the slot the lists were given to.
    const auto draw_slot = [this, state, name, gl_mode](size_t slot, size_t count) {
        draw_buffers(state, name, stream_.slots[slot].vertices, stream_.slots[slot].indices, gl_mode, 0, count);
    };
    if (!recording_) {
        draw_slot(fill_stream_slot(gl_, stream_, vertices, indices, vertex_list, index_list), indices.size());
        return;
    }
    note(0x647277u);
    note(state);
    note(uint64_t{name} << 32 | gl_mode);
    note(vertex_list.hash ^ vertex_list.bytes);
    note(index_list.hash ^ index_list.bytes);
    if (next_stream_slot_kept(stream_)) {
        // The lists go to their slot now (nothing is sent when it holds them already), so the
        // kept call needs no copy of them.
        const size_t slot = fill_stream_slot(gl_, stream_, vertices, indices, vertex_list, index_list);
        send([draw_slot, slot, count = indices.size()] { draw_slot(slot, count); });
        return;
    }
    // Past the kept slots the draws share the last one, so each keeps its lists until it is sent.
    send([this, draw_slot, vertex_list, index_list,
          kept_vertices = std::vector<MeshVertex>(vertices.begin(), vertices.end()),
          kept_indices = std::vector<uint16_t>(indices.begin(), indices.end())] {
        draw_slot(fill_stream_slot(gl_, stream_, kept_vertices, kept_indices, vertex_list, index_list),
                  kept_indices.size());
    });
}

KeptMeshId GlGfx::upload_mesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.vertices.size() > max_mesh_vertices) return {};
    flush();
    note_change();
    uint32_t id = next_kept_++;
    kept_[id] = upload_kept_mesh(gl_, mesh);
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
        upload_kept_indices(gl_, buffer, kept);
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
        draw_buffers(state, name, kept.vertices, kept.indices, GL_TRIANGLES, first, count);
    });
    count_draw(0);
}

void GlGfx::free_mesh(KeptMeshId mesh) {
    auto it = kept_.find(mesh.id);
    if (it == kept_.end()) return;
    flush();
    note_change();
    const GlKeptMesh kept = it->second;
    kept_.erase(it);
    send([this, kept] { delete_kept_mesh(gl_, kept); });
}

Image GlGfx::read_window_pixels() {
    flush();
    if (recording_) send_recorded();
    bind_framebuffer(gl_, 0);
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
    bind_surface(gl_, surface_of(surface_));
    return image;
}

Image GlGfx::read_target_pixels(RenderTargetId target) {
    auto it = targets_.find(target.id);
    if (it == targets_.end()) return {};
    flush();
    if (recording_) send_recorded();
    bind_framebuffer(gl_, it->second.framebuffer);
    uint32_t w = std::min(it->second.width, 65535u);
    uint32_t h = std::min(it->second.height, 65535u);
    Image image = make_image(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Targets are drawn upside down in GL terms, so GL's first row is the picture's top row.
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    bind_surface(gl_, surface_of(surface_));
    return image;
}

}  // namespace bm
