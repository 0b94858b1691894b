// collecting_gfx: the batches a frame would send, kept as meshes.
#include "gfx/collecting_gfx.h"

#include <utility>

namespace bm {

// Stores each submitted triangle batch as a mesh of its own. take_meshes flushes first, so the
// batch still being built is handed over with the rest.
std::vector<MeshData> MeshCollectingGfx::take_meshes() {
    flush();
    return std::exchange(meshes_, {});
}

size_t MeshCollectingGfx::gathered_indices() const {
    // Adds the open batch to the stored meshes, so asking for the count does not end that batch.
    size_t n = batched_triangle_indices();
    for (const MeshData& mesh : meshes_) n += mesh.indices.size();
    return n;
}

void MeshCollectingGfx::submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices,
                               TextureId texture, BatchMode mode) {
    if (mode != BatchMode::Triangles || vertices.empty() || indices.empty()) return;
    MeshData& mesh = meshes_.emplace_back();
    mesh.vertices.assign(vertices.begin(), vertices.end());
    mesh.indices.assign(indices.begin(), indices.end());
    mesh.texture = texture;
}

}  // namespace bm
