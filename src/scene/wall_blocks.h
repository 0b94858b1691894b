// wall_blocks: the hewn block of a solid tile, its shading, its edge lines and its dig outline.
#pragma once

#include "gfx/geometry.h"
#include "model/map.h"
#include "scene/chunk_mesh.h"

#include <cstdint>

namespace bm {

// The outline mesh takes no further dig outline once it holds more vertices than this.
inline constexpr size_t outline_vertex_ceiling = 33999;

// Appends the block of a solid tile: a dark patch under it and its noise-displaced top to the main
// mesh, the top's edge lines to the detail mesh; for every side that borders a non-solid tile of
// the map, the side face (main) and its corner lines (detail); for a tile marked for digging, the
// outline in the marking side's hue (outline mesh, while that is under its ceiling).
void push_wall_block(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile);

// The colour of a top vertex with unit normal `normal` under top light `top_light`
// (sample_height * 0.95 + 0.1) and lava glow `glow` (already scaled).
uint32_t wall_top_colour(Vec3 normal, float top_light, float glow);

}  // namespace bm
