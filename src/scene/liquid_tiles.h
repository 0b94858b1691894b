// liquid_tiles: the sunken, flowing surface of water and lava tiles, their banks and obsidian's crust.
#pragma once

#include "gfx/geometry.h"
#include "model/map.h"
#include "scene/chunk_mesh.h"

#include <cstdint>

namespace bm {

// The alpha codes by which the lit material knows a liquid surface.
inline constexpr uint8_t liquid_water_alpha = 153;
inline constexpr uint8_t liquid_lava_alpha = 107;

// Water, Lava, Bridge, LavaBridge, Drawbridge and Obsidian: kinds laid over a liquid.
bool is_liquid_kind(TileKind kind);

// Whether a liquid-kind tile lies over lava: Lava, LavaBridge, Obsidian, and a Drawbridge with its
// over-lava bit.
bool is_lava_lit(const Tile& tile);

// The flow direction a liquid surface carries in its normals: (0.5, 1, 0) along x when more liquid
// lies within three tiles east and west than north and south, else (0, 1, 0.5) along z.
Vec3 liquid_flow(std::span<const Tile> tiles, uint32_t x, uint32_t y);

// Appends the tile's liquid surface at -0.3 and a bank towards every side without liquid to the
// main mesh, then obsidian's crust, or a bridge's deck or raised leaves (detail lines included).
void push_liquid_tile(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile);

}  // namespace bm
