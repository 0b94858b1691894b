// counting_gfx: a device-free drawing layer that batches like the window layer and counts.
#include "gfx/counting_gfx.h"

#include <algorithm>

namespace bm {

// Keeps sizes and counters where a device would keep data. Textures, render targets and kept
// meshes get handles that are list positions plus one, and freeing never removes an entry, so 0
// stays free for "none" and no id is handed out twice. Calls that would change how batched shapes
// look flush first, so those shapes form a draw under the old state. Creating a texture or
// uploading a mesh leaves the open batch alone.
CountingGfx::CountingGfx() : BatchingGfx(batch_max_vertices, batch_max_indices) {}

TextureId CountingGfx::make_texture(const Image& image) {
    texture_sizes_.push_back({static_cast<float>(image.width), static_cast<float>(image.height)});
    return {static_cast<uint32_t>(texture_sizes_.size())};
}

// The new pixels are not kept, but shapes already batched belong to the old ones, so the batch
// must end here for the draw count to hold.
void CountingGfx::update_texture(TextureId, const Image&) { flush(); }
void CountingGfx::set_texture_filter(TextureId, Filter) { flush(); }

Vec2 CountingGfx::texture_size(TextureId texture) const {
    if (texture.id == 0 || texture.id > texture_sizes_.size()) return {1.0f, 1.0f};
    return texture_sizes_[texture.id - 1];
}

// The size entry stays, so other ids do not shift and texture_size still answers for a freed
// texture.
void CountingGfx::free_texture(TextureId) { flush(); }

RenderTargetId CountingGfx::make_render_target(uint32_t width, uint32_t height, DepthBuffer) {
    flush();
    // A target takes its texture id from the same list as make_texture: after two textures, the
    // first target gets target id 1 and texture id 3.
    texture_sizes_.push_back({static_cast<float>(width), static_cast<float>(height)});
    target_textures_.push_back(static_cast<uint32_t>(texture_sizes_.size()));
    return {static_cast<uint32_t>(target_textures_.size())};
}

TextureId CountingGfx::render_target_texture(RenderTargetId target) const {
    if (target.id == 0 || target.id > target_textures_.size()) return {};
    return {target_textures_[target.id - 1]};
}

void CountingGfx::free_render_target(RenderTargetId) { flush(); }

Result<MaterialId> CountingGfx::make_material(const MaterialDesc&) { return MaterialId{++materials_}; }

Status CountingGfx::build_material(MaterialId) { return ok_status(); }

void CountingGfx::use_material(MaterialId material) {
    // Choosing the material already in use neither flushes nor counts, so shapes go on batching
    // across repeated calls.
    if (material.id == current_material_) return;
    flush();
    current_material_ = material.id;
    ++state_changes;
}

void CountingGfx::set_uniform_float(MaterialId, std::string_view, float) {
    flush();
    ++state_changes;
}
void CountingGfx::set_uniform_vec2(MaterialId, std::string_view, Vec2) {
    flush();
    ++state_changes;
}
void CountingGfx::set_uniform_vec4_array(MaterialId, std::string_view, std::span<const Vec4>) {
    flush();
    ++state_changes;
}

void CountingGfx::set_camera_2d(const Camera2D&) {
    flush();
    ++state_changes;
}
void CountingGfx::set_camera_3d(const Camera3D&) {
    flush();
    ++state_changes;
}
void CountingGfx::set_default_camera() {
    flush();
    ++state_changes;
}
void CountingGfx::clear(Color) {
    flush();
    ++state_changes;
}

KeptMeshId CountingGfx::upload_mesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.vertices.size() > max_mesh_vertices) return {};
    bytes_uploaded += mesh.vertices.size() * sizeof(MeshVertex) + mesh.indices.size() * sizeof(uint16_t);
    kept_vertices_.push_back(mesh.vertices.size());
    kept_indices_.push_back(mesh.indices.size());
    return {static_cast<uint32_t>(kept_vertices_.size())};
}

// A whole mesh counts its vertices; a part of one, the indices it draws.
void CountingGfx::draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) {
    if (mesh.id == 0 || mesh.id > kept_vertices_.size() || kept_vertices_[mesh.id - 1] == 0) return;
    const uint64_t all = kept_indices_[mesh.id - 1];
    // Cuts the request to what the mesh has. With 300 indices, first 270 and count 60 leave 30,
    // while UINT32_MAX from 0 gives all 300. A start past the end leaves 0, which returns before
    // the flush, so an empty draw does not split the batch.
    const uint64_t first = std::min<uint64_t>(first_index, all);
    const uint64_t count = std::min<uint64_t>(index_count, all - first);
    if (count == 0) return;
    flush();
    count_draw(first == 0 && count == all ? kept_vertices_[mesh.id - 1] : count);
}

void CountingGfx::update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) {
    if (mesh.id == 0 || mesh.id > kept_vertices_.size() || kept_vertices_[mesh.id - 1] == 0) return;
    flush();
    // An empty list does not free the mesh: it draws nothing until a later call gives it indices
    // again.
    kept_indices_[mesh.id - 1] = indices.size();
    bytes_uploaded += indices.size_bytes();
}

void CountingGfx::free_mesh(KeptMeshId mesh) {
    if (mesh.id == 0 || mesh.id > kept_vertices_.size()) return;
    // Zero vertices marks a freed mesh. upload_mesh refuses empty meshes, so no live one can hold
    // 0.
    kept_vertices_[mesh.id - 1] = 0;
}

// Finished batches have no device to go to; MeshCollectingGfx overrides this to keep them.
void CountingGfx::submit(std::span<const MeshVertex>, std::span<const uint16_t>, TextureId, BatchMode) {}

}  // namespace bm
