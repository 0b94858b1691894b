// gl_device: the GL objects behind the drawing layer's handles, used on the render thread.
#include "platform/gl_device.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bm {

namespace {

// The program of a material that has none (the layer's own, where the driver cannot build it).
constexpr size_t no_program = static_cast<size_t>(-1);

GLint filter_of(Filter filter) { return filter == Filter::Linear ? GL_LINEAR : GL_NEAREST; }

// Searches the space-separated extension list for a whole name. A hit inside a longer name is
// skipped and the search goes on: "GL_OES_depth" would not match "GL_OES_depth24", because a '2'
// follows where a space or the end is needed.
bool has_extension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // GL gives null when the query fails; the extension then counts as absent.
    if (list == nullptr) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

// Needs a current GL context, as do the destructor and the other methods that call GL.
GlDevice::GlDevice() {
    // Only a broken driver fails this: it is said, and the layer's own draws are then left out.
    Result<GlMaterial> own = make_default_gl_material(gl_, programs_);
    if (own) {
        default_material_ = *own;
    } else {
        // As the largest size_t, this index fails the range check in apply_draw_state.
        default_material_.program = no_program;
        std::fprintf(stderr, "the drawing layer's own material: %s\n", own.error().c_str());
    }
    // Asked once here and used for each depth buffer in make_render_target.
    depth24_ = has_extension("GL_OES_depth24");
    parts_ = make_gl_parts();

    // State no draw changes, set once.
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (GLuint attribute : {attr_position, attr_texcoord, attr_color0, attr_normal})
        glEnableVertexAttribArray(attribute);

    // One opaque white pixel, used in two ways: texture_name gives it for an unknown texture id,
    // and apply_draw_state takes its name as the sign of an untextured draw.
    glGenTextures(1, &white_);
    bind_texture(gl_, white_);
    const uint8_t white_pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white_pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Must run while the context is still current. Single names need not be forgotten in gl_ here,
// unlike in the free methods, because no draw follows.
GlDevice::~GlDevice() {
    for (auto& [id, t] : targets_) {
        glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth != 0) glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [id, name] : textures_) glDeleteTextures(1, &name);
    for (auto& [id, k] : kept_) delete_kept_mesh(gl_, k);
    delete_stream(stream_);
    delete_programs(programs_);
    glDeleteTextures(1, &white_);
    delete_gl_parts(parts_);
}

// An unknown id gives the white texture, so the draw still happens, untextured.
GLuint GlDevice::texture_name(uint32_t texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? white_ : it->second;
}

// A target id that is not in the table means the window, which is framebuffer 0.
GlSurface GlDevice::surface_of(const GlDrawState& state) const {
    auto it = targets_.find(state.target);
    return {it == targets_.end() ? 0 : it->second.framebuffer, state.width, state.height};
}

// Gives the texture new storage of the image's size and fills it when the image has enough bytes.
void GlDevice::upload_pixels(GLuint name, const Image& image) {
    bind_texture(gl_, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 256 x 256 image needs 262,144 bytes. With fewer, GL gets a null pointer, which reserves
    // the storage with undefined contents instead of reading past the end of the vector. The cast
    // comes first so that the product is formed in size_t.
    const bool complete = image.pixels.size() >= static_cast<size_t>(image.width) * image.height * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 complete && !image.pixels.empty() ? image.pixels.data() : nullptr);
}

void GlDevice::set_filter(GLuint name, Filter filter) {
    bind_texture(gl_, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter_of(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_of(filter));
}

void GlDevice::make_texture(uint32_t id, const Image& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    textures_[id] = name;
    bind_texture(gl_, name);
    // GL's default minifying filter expects mipmaps, and none are made here; without this setting
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // ES 2 without extensions samples textures whose sides are not powers of two only when they
    // are clamped to the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    upload_pixels(name, image);
}

// Respecifies the whole image, so its size may change, while the GL name, filter and wrapping stay
// as they were. An unknown id is ignored.
void GlDevice::update_texture(uint32_t id, const Image& image) {
    auto it = textures_.find(id);
    if (it != textures_.end()) upload_pixels(it->second, image);
}

void GlDevice::set_texture_filter(uint32_t id, Filter filter) {
    auto it = textures_.find(id);
    if (it != textures_.end()) set_filter(it->second, filter);
}

void GlDevice::free_texture(uint32_t id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // Copied out first, because erasing the entry invalidates the iterator.
    const GLuint name = it->second;
    textures_.erase(it);
    glDeleteTextures(1, &name);
    // GL may hand a deleted name out again, so gl_ must not keep it: a new texture with the same
    // number could otherwise pass for one already bound.
    forget_name(gl_, name);
}

// The texture must already exist under its id, since it becomes the colour attachment. Width and
// height size only the depth buffer and have to match the texture, as ES 2 wants attachments of
// equal size.
void GlDevice::make_render_target(uint32_t id, uint32_t texture, uint32_t width, uint32_t height,
                                  DepthBuffer depth) {
    GlTarget t;
    glGenFramebuffers(1, &t.framebuffer);
    bind_framebuffer(gl_, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_name(texture), 0);
    if (depth == DepthBuffer::Depth24) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // 24-bit depth where the driver offers it, else the 16 bits every ES 2 driver has.
        GLenum format = depth24_ ? 0x81A6 /* GL_DEPTH_COMPONENT24_OES */ : GL_DEPTH_COMPONENT16;
        glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    targets_[id] = t;
}

// Frees the framebuffer and its depth buffer only; the colour texture keeps its own id and is
// released through free_texture.
void GlDevice::free_render_target(uint32_t id) {
    auto it = targets_.find(id);
    if (it == targets_.end()) return;
    const GlTarget t = it->second;
    targets_.erase(it);
    glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth != 0) glDeleteRenderbuffers(1, &t.depth);
    forget_name(gl_, t.framebuffer);
}

// Links the programs at once unless the description defers that; a deferred material is linked by
// build_material or by its first draw. When linking fails here, the material is not stored, and a
// draw naming an id that was never stored falls back to the default material.
Status GlDevice::make_material(uint32_t id, const MaterialDesc& desc) {
    GlMaterial m = waiting_gl_material(desc);
    if (!desc.built_when_first_used)
        if (Status linked = link_material(gl_, programs_, m); !linked) return linked.take_error();
    materials_[id] = std::move(m);
    return ok_status();
}

Status GlDevice::build_material(uint32_t id) {
    auto it = materials_.find(id);
    // An unknown id has nothing to build and counts as success.
    if (it == materials_.end()) return ok_status();
    return link_material(gl_, programs_, it->second);
}

void GlDevice::set_uniform(uint32_t material, std::string_view name, std::span<const float> values,
                           UniformType type) {
    auto it = materials_.find(material);
    // A material may lack the uniform, and its id may be unknown; both are passed over silently.
    if (it == materials_.end() || !has_uniform(programs_, it->second, name)) return;
    send_uniform(gl_, programs_, it->second, name, values, type);
}

// Makes GL ready for one draw: surface, program with projection, texture and pipeline. False means
// the draw must be left out; both such returns come before any of these is bound.
bool GlDevice::apply_draw_state(const GlDrawState& state, GLuint texture) {
    auto found = materials_.find(state.material);
    // A reference, not a copy, so that what linking stores in the material is kept for later
    // draws.
    GlMaterial& m = found == materials_.end() ? default_material_ : found->second;
    PipelineState pipe = m.pipeline;
    // The default material has no fixed pipeline for this: three_d sets the first two switches and
    // the third is on.
    if (found == materials_.end()) pipe = {state.three_d, state.three_d, true};
    // Has to come before m.program is read, because a deferred material gets its program only by
    // linking.
    if (!link_for_draw(gl_, programs_, m)) return false;
    // The plain program is chosen only when the texture is the white one and the material has such
    // a program, which also makes the dereference below valid. That path binds no texture.
    const bool textured = texture != white_ || !m.plain;
    const size_t index = textured ? m.program : *m.plain;
    if (index >= programs_.list.size()) return false;
    GlProgram* program = &programs_.list[index];
    bind_surface(gl_, surface_of(state));
    use_program_with(gl_, *program, state.projection);
    if (textured) bind_texture(gl_, texture);
    set_pipeline(gl_, pipe);
    return true;
}

// The common end of streamed and kept meshes. A draw that apply_draw_state refuses is not counted
// in sent_draws_.
void GlDevice::draw_buffers(const GlDrawState& state, GLuint texture, GLuint vertices, GLuint indices, GLenum mode,
                            uint32_t first, size_t count) {
    if (!apply_draw_state(state, texture)) return;
    draw_elements(gl_, vertices, indices, mode, first, count);
    ++sent_draws_;
    if (count_part(parts_, count)) ++gl_.counts.parts_flushed;
}

void GlDevice::clear(const GlDrawState& state, Color color) {
    bind_surface(gl_, surface_of(state));
    // glClear obeys the write masks: after a draw with depth writes off, the old depth values
    // would survive the clear.
    allow_clear_writes(gl_);
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++sent_draws_;
}

// Draws from a stream slot, filling it first when place sends. Without lists the slot is reused
// with what it already holds, so null is allowed only for a place that does not send.
void GlDevice::draw_stream(const GlDrawState& state, uint32_t texture, GLenum mode, const StreamPlace& place,
                           const MeshData* lists, size_t count) {
    assert(lists != nullptr || !place.sends());
    const StreamSlot& slot =
        fill_stream_slot(gl_, stream_, place, lists != nullptr ? lists->vertices : std::span<const MeshVertex>(),
                         lists != nullptr ? lists->indices : std::span<const uint16_t>());
    draw_buffers(state, texture_name(texture), slot.vertices, slot.indices, mode, 0, count);
}

void GlDevice::upload_mesh(uint32_t id, const MeshData& mesh) { kept_[id] = upload_kept_mesh(gl_, mesh); }

// Replaces the indices and their count but leaves the vertices, so the new indices must refer to
// vertices uploaded with the mesh.
void GlDevice::update_mesh_indices(uint32_t id, std::span<const uint16_t> indices) {
    auto it = kept_.find(id);
    if (it == kept_.end()) return;
    it->second.index_count = static_cast<GLsizei>(indices.size());
    upload_kept_indices(gl_, it->second.indices, indices);
}

void GlDevice::draw_kept_mesh(const GlDrawState& state, uint32_t id, uint32_t first, uint32_t count) {
    auto it = kept_.find(id);
    if (it == kept_.end()) return;
    const GlKeptMesh& kept = it->second;
    // The texture comes from the kept mesh, not from the caller as in draw_stream.
    draw_buffers(state, texture_name(kept.texture.id), kept.vertices, kept.indices, GL_TRIANGLES, first, count);
}

void GlDevice::free_mesh(uint32_t id) {
    auto it = kept_.find(id);
    if (it == kept_.end()) return;
    const GlKeptMesh kept = it->second;
    kept_.erase(it);
    delete_kept_mesh(gl_, kept);
}

// Returns the picture with its top row first, from a render target or, for an id not in the table,
// from the window.
Image GlDevice::read_pixels(uint32_t target, uint32_t width, uint32_t height) {
    auto it = targets_.find(target);
    const bool window = it == targets_.end();
    bind_framebuffer(gl_, window ? 0 : it->second.framebuffer);
    // Image sizes are 16-bit: uncapped, a width of 70,000 would wrap to 4,464 in the cast below.
    const uint32_t w = std::min(width, 65535u);
    const uint32_t h = std::min(height, 65535u);
    Image image = make_image(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!window) {
        // Targets are drawn upside down in GL terms, so GL's first row is the picture's top row.
        glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
        return image;
    }
    std::vector<uint8_t> rows(image.pixels.size());
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first.
    const size_t stride = static_cast<size_t>(w) * 4;
    // Swaps the row order: with three rows, picture row 0 comes from GL row 2 and row 2 from GL
    // row 0.
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(image.pixels.data() + y * stride, rows.data() + (h - 1 - y) * stride, stride);
    return image;
}

std::string GlDevice::renderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A std::string must not be built from a null pointer, so a failed query gives an empty name.
    return name != nullptr ? name : "";
}

}  // namespace bm
