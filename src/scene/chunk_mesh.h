// chunk_mesh: the static meshes of one 16 x 16-tile chunk of the world.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "gfx/mesh.h"
#include "model/map.h"

namespace bm {

// Slot 0 main mesh (lit material, world atlas), slot 1 always empty, slot 2 detail mesh,
// slot 3 outline mesh; slots 1 to 3 are drawn with the glow material.
using ChunkMeshSlots = std::array<std::optional<MeshData>, 4>;

// Builds chunk (cx, cy) from the map, the per-tile light and lava-glow grids (w x h values each,
// w and h from MapSize) and the atlas texture, with `subdivisions` segments per wall edge. The map
// must hold w x h tiles. A chunk wholly beyond the map gives four empty slots.
ChunkMeshSlots build_chunk_mesh(const Map& map, std::span<const float> light, std::span<const float> glow,
                                uint32_t cx, uint32_t cy, TextureId atlas, uint64_t subdivisions);

}  // namespace bm
