// floor_tiles: the shaded floor quad of every walkable tile, its seams and the gold borders of
// upgraded rooms.
#pragma once

#include "model/map.h"
#include "scene/chunk_mesh.h"

#include <cstdint>
#include <optional>

namespace bm {

// Rings of a room border that fit inside a tile: a further ring would cross the tile's centre.
inline constexpr uint32_t max_border_rings = 4;

// The upgrade level of the room the tile belongs to: the first `upgrades` item of its owner's side
// and its room; none for a kind that is no room or a room without such an item.
std::optional<uint8_t> room_tile_level(const Map& map, const Tile& tile);

// Appends the floor quad (corners darkened by the solid tiles around them, main mesh), the seams
// along its north and west edges and an upgraded room's border (detail mesh), then the tile's
// decoration.
void push_floor_tile(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile);

}  // namespace bm
