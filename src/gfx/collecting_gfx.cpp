// collecting_gfx: the batches a frame would send, kept as meshes.
#include "gfx/collecting_gfx.h"

#include <utility>

namespace bm {

std::vector<MeshData> MeshCollectingGfx::take_meshes() {
    flush();
    return std::exchange(meshes_, {});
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
