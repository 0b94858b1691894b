// recording_gfx: a Gfx that records every call.
#include "gfx/recording_gfx.h"

#include <algorithm>

namespace bm {

namespace {

// Stands in for a real drawing layer by appending one GfxCall to `calls` for each operation, while
// keeping just enough state to answer questions about sizes, handles and kept meshes. Handles are
// counted from 1, so 0 can mean none, and the tables behind them live apart from `calls`: clearing
// the list leaves earlier handles working. Textures and render targets share one texture table,
// and kept meshes sit in a map until they are freed. Queries such as texture_size and count record
// nothing.
Vec3 flat(Vec2 p) { return {p.x, p.y, 0.0f}; }

// Copies the vertices and indices into the record, so a caller that reuses its mesh afterwards
// doesn't change what was recorded.
void keep_mesh_in(GfxCall& call, const MeshData& mesh) {
    call.texture = mesh.texture.id;
    call.vertex_count = mesh.vertices.size();
    call.index_count = mesh.indices.size();
    call.vertices = mesh.vertices;
    call.indices = mesh.indices;
}

}  // namespace

// The returned reference points into `calls`, and the next record may move that storage, so each
// caller fills in its fields before recording anything else.
GfxCall& RecordingGfx::record(GfxOp op) {
    calls.push_back(GfxCall{});
    calls.back().op = op;
    return calls.back();
}

size_t RecordingGfx::count(GfxOp op) const {
    size_t n = 0;
    for (const GfxCall& call : calls)
        if (call.op == op) ++n;
    return n;
}

Vec2 RecordingGfx::screen_size() const { return screen; }
float RecordingGfx::dpi_scale() const { return dpi; }

TextureId RecordingGfx::make_texture(const Image& image) {
    textures_.push_back({{static_cast<float>(image.width), static_cast<float>(image.height)}});
    // The id is taken after the push, so it equals the new size and the entry lies at id - 1: the
    // first texture gets id 1 at index 0.
    TextureId id{static_cast<uint32_t>(textures_.size())};
    GfxCall& call = record(GfxOp::MakeTexture);
    call.handle = id.id;
    call.rect = {0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
    return id;
}

void RecordingGfx::update_texture(TextureId texture, const Image& image) {
    // An id that was never handed out changes no size, yet the call is still recorded below.
    if (texture.id >= 1 && texture.id <= textures_.size())
        textures_[texture.id - 1].size = {static_cast<float>(image.width), static_cast<float>(image.height)};
    record(GfxOp::UpdateTexture).handle = texture.id;
}

void RecordingGfx::set_texture_filter(TextureId texture, Filter filter) {
    GfxCall& call = record(GfxOp::SetTextureFilter);
    call.handle = texture.id;
    call.value = filter == Filter::Linear ? 1.0f : 0.0f;
}

Vec2 RecordingGfx::texture_size(TextureId texture) const {
    // An unknown id, 0 included, answers 1 x 1, so a caller that divides by the size doesn't
    // divide by zero.
    if (texture.id < 1 || texture.id > textures_.size()) return {1.0f, 1.0f};
    return textures_[texture.id - 1].size;
}

// The size entry stays in the table: removing it would shift the entries after it away from their
// ids, and texture_size still answers for a freed texture.
void RecordingGfx::free_texture(TextureId texture) { record(GfxOp::FreeTexture).handle = texture.id; }

RenderTargetId RecordingGfx::make_render_target(uint32_t width, uint32_t height, DepthBuffer depth) {
    // A target's colour texture takes the next id in the shared texture table, without a
    // MakeTexture record. After one make_texture, the first target has target id 1 and texture id
    // 2, and texture_size works on it.
    textures_.push_back({{static_cast<float>(width), static_cast<float>(height)}});
    target_textures_.push_back(static_cast<uint32_t>(textures_.size()));
    RenderTargetId id{static_cast<uint32_t>(target_textures_.size())};
    GfxCall& call = record(GfxOp::MakeRenderTarget);
    call.handle = id.id;
    call.rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    call.value = depth == DepthBuffer::Depth24 ? 24.0f : 0.0f;
    return id;
}

TextureId RecordingGfx::render_target_texture(RenderTargetId target) const {
    if (target.id < 1 || target.id > target_textures_.size()) return {};
    return {target_textures_[target.id - 1]};
}

// Like a freed texture, a freed target keeps its entries, so later ids stay unique and
// render_target_texture still finds its texture.
void RecordingGfx::free_render_target(RenderTargetId target) {
    record(GfxOp::FreeRenderTarget).handle = target.id;
}

Result<MaterialId> RecordingGfx::make_material(const MaterialDesc& desc) {
    GfxCall& call = record(GfxOp::MakeMaterial);
    call.name = desc.fragment;
    call.vertex_text = desc.vertex;
    call.pipeline = desc.pipeline;
    // Tested before the count goes up: with `materials_before_error` at 2 and a message set,
    // materials 1 and 2 are made and the third fails.
    const bool fails = !material_error.empty() && materials_ >= materials_before_error;
    // A failed attempt stays in `calls` with handle 0 and uses up no id, so the next attempt fails
    // as well while the settings stand.
    if (fails && !desc.built_when_first_used) return Error{material_error};
    call.handle = ++materials_;
    if (desc.built_when_first_used) waiting_materials_.push_back(materials_);
    return MaterialId{materials_};
}

Status RecordingGfx::build_material(MaterialId material) {
    record(GfxOp::BuildMaterial).handle = material.id;
    const bool waits = std::find(waiting_materials_.begin(), waiting_materials_.end(), material.id) !=
                       waiting_materials_.end();
    // Ids are counted from 1, so this picks out the same materials as the test in make_material:
    // with a limit of 2, id 3 fails. The message is read now, so setting it after the material was
    // made still counts. Nothing leaves the waiting list, so building again gives the same answer,
    // and a material not on the list succeeds.
    if (waits && !material_error.empty() && material.id > materials_before_error) return Error{material_error};
    return ok_status();
}

void RecordingGfx::use_material(MaterialId material) { record(GfxOp::UseMaterial).handle = material.id; }

void RecordingGfx::set_uniform_float(MaterialId material, std::string_view name, float value) {
    GfxCall& call = record(GfxOp::SetUniform);
    call.handle = material.id;
    call.name = std::string(name);
    call.value = value;
}

void RecordingGfx::set_uniform_vec2(MaterialId material, std::string_view name, Vec2 value) {
    GfxCall& call = record(GfxOp::SetUniform);
    call.handle = material.id;
    call.name = std::string(name);
    // Stored as a single Vec4 with zeros in z and w, so vector uniforms are all read from
    // `values`, while a float uniform is in `value`.
    call.values = {{value.x, value.y, 0.0f, 0.0f}};
}

void RecordingGfx::set_uniform_vec4_array(MaterialId material, std::string_view name,
                                          std::span<const Vec4> values) {
    GfxCall& call = record(GfxOp::SetUniform);
    call.handle = material.id;
    call.name = std::string(name);
    call.values.assign(values.begin(), values.end());
}

void RecordingGfx::set_camera_2d(const Camera2D& camera) {
    GfxCall& call = record(GfxOp::SetCamera2D);
    // The handle of a camera record is the render target it draws to, not a handle of the camera.
    call.handle = camera.target.id;
    call.rect = camera.view;
    call.matrix = camera_2d_matrix(camera);
}

void RecordingGfx::set_camera_3d(const Camera3D& camera) {
    GfxCall& call = record(GfxOp::SetCamera3D);
    call.handle = camera.target_surface.id;
    call.a = camera.eye;
    call.b = camera.target;
    call.c = {camera.aspect, camera.near_plane, camera.far_plane};
    // An orthographic camera has no use for a field of view, so one field serves both kinds; the
    // matrix below holds the full result either way.
    call.value = camera.projection == Projection::Orthographic ? camera.view_height : camera.fovy;
    call.matrix = camera_3d_matrix(camera);
}

void RecordingGfx::set_default_camera() { record(GfxOp::SetDefaultCamera); }

void RecordingGfx::clear(Color color) { record(GfxOp::Clear).color = color; }

void RecordingGfx::draw_texture(TextureId texture, Vec2 position, const TextureDraw& params) {
    GfxCall& call = record(GfxOp::DrawTexture);
    call.handle = texture.id;
    call.a = flat(position);
    // The tint is also in `texture_draw`; copying it here lets a check of colours read the same
    // field for every kind of draw.
    call.color = params.tint;
    call.texture_draw = params;
}

void RecordingGfx::draw_rect(Rect rect, Color color) {
    GfxCall& call = record(GfxOp::DrawRect);
    call.rect = rect;
    call.color = color;
}

void RecordingGfx::draw_rect_lines(Rect rect, float thickness, Color color) {
    GfxCall& call = record(GfxOp::DrawRectLines);
    call.rect = rect;
    call.value = thickness;
    call.color = color;
}

void RecordingGfx::draw_line(Vec2 a, Vec2 b, float thickness, Color color) {
    GfxCall& call = record(GfxOp::DrawLine);
    call.a = flat(a);
    call.b = flat(b);
    call.value = thickness;
    call.color = color;
}

void RecordingGfx::draw_triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    GfxCall& call = record(GfxOp::DrawTriangle);
    call.a = flat(a);
    call.b = flat(b);
    call.c = flat(c);
    call.color = color;
}

void RecordingGfx::draw_circle(Vec2 centre, float radius, Color color) {
    GfxCall& call = record(GfxOp::DrawCircle);
    call.a = flat(centre);
    call.value = radius;
    call.color = color;
}

void RecordingGfx::draw_mesh(const MeshData& mesh) {
    GfxCall& call = record(GfxOp::DrawMesh);
    call.handle = mesh.texture.id;
    keep_mesh_in(call, mesh);
}

KeptMeshId RecordingGfx::upload_mesh(const MeshData& mesh) {
    GfxCall& call = record(GfxOp::UploadMesh);
    keep_mesh_in(call, mesh);
    // Recorded before this check, so a refused upload still shows in `calls`, with handle 0. It
    // takes no handle and adds nothing to the kept meshes. A mesh of exactly `max_mesh_vertices`
    // is accepted.
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.vertices.size() > max_mesh_vertices)
        return {};
    uint32_t id = next_kept_++;
    // The map holds its own copy, which later draws by handle are recorded from.
    kept_[id] = mesh;
    call.handle = id;
    return {id};
}

void RecordingGfx::draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) {
    GfxCall& call = record(GfxOp::DrawKeptMesh);
    call.handle = mesh.id;
    auto it = kept_.find(mesh.id);
    // A handle that was freed or never given leaves a record with its handle but no mesh data and
    // an index count of 0.
    if (it == kept_.end()) return;
    keep_mesh_in(call, it->second);
    // The whole mesh stays in the record; the range says which of its indices were drawn.
    call.first_index = std::min<size_t>(first_index, call.index_count);
    // Until this line `index_count` is the whole mesh's count, so `first_index` has to be clamped
    // first and the subtraction can't go below zero. For 36 indices, a range of 12 from 30 is
    // recorded as 6 from 30, and one from 40 as 0 from 36.
    call.index_count = std::min<size_t>(index_count, call.index_count - call.first_index);
}

void RecordingGfx::update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) {
    GfxCall& call = record(GfxOp::UpdateMeshIndices);
    call.handle = mesh.id;
    call.indices.assign(indices.begin(), indices.end());
    call.index_count = indices.size();
    auto it = kept_.find(mesh.id);
    // Replaces the indices whole and leaves the vertices alone. Later draws record the new list,
    // while earlier records keep their own copies. For an unknown handle only the call is
    // recorded.
    if (it != kept_.end()) it->second.indices.assign(indices.begin(), indices.end());
}

void RecordingGfx::free_mesh(KeptMeshId mesh) {
    record(GfxOp::FreeMesh).handle = mesh.id;
    // Erasing an absent handle does nothing, so a second free only adds a record. `next_kept_`
    // never goes back, so a freed handle is not given out again.
    kept_.erase(mesh.id);
}

size_t RecordingGfx::kept_mesh_count() const { return kept_.size(); }

size_t RecordingGfx::kept_mesh_bytes() const {
    size_t bytes = 0;
    // Counts sizes rather than capacities: 4 vertices and 6 indices add four MeshVertex sizes and
    // 12 bytes.
    for (const auto& [id, mesh] : kept_)
        bytes += mesh.vertices.size() * sizeof(MeshVertex) + mesh.indices.size() * sizeof(uint16_t);
    return bytes;
}

void RecordingGfx::draw_box(Vec3 centre, Vec3 size, Color color) {
    GfxCall& call = record(GfxOp::DrawBox);
    call.a = centre;
    // These are full edge lengths, unlike the half sizes that draw_plane puts in the same field.
    call.b = size;
    call.color = color;
}

void RecordingGfx::draw_sphere(Vec3 centre, float radius, Color color) {
    GfxCall& call = record(GfxOp::DrawSphere);
    call.a = centre;
    call.value = radius;
    call.color = color;
}

void RecordingGfx::draw_plane(Vec3 centre, Vec2 half_size, Color color) {
    GfxCall& call = record(GfxOp::DrawPlane);
    call.a = centre;
    // The plane lies flat, so the second half size goes to z and y stays 0.
    call.b = {half_size.x, 0.0f, half_size.y};
    call.color = color;
}

void RecordingGfx::draw_line_3d(Vec3 a, Vec3 b, Color color) {
    GfxCall& call = record(GfxOp::DrawLine3D);
    call.a = a;
    call.b = b;
    call.color = color;
}

}  // namespace bm
