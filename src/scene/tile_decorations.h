// tile_decorations: what stands on a floor tile: shard crystals, floor marks, festival pumpkins,
// treasure heaps, farm crops, giant mushrooms and trees.
#pragma once

#include "gfx/mesh.h"
#include "model/map.h"
#include "scene/chunk_mesh.h"

#include <cstdint>
#include <optional>

namespace bm {

// The floor mark of tile (x, y): cell 124 (pebbles) or 125 (cracks) and the quarter turns of its
// texture; none on about eight tiles in eleven. Open ground never shows one.
struct FloorDecal {
    uint32_t cell = 0;
    uint32_t turns = 0;
};
std::optional<FloorDecal> floor_decal(uint32_t x, uint32_t y);

// Whether a festival pumpkin stands on the Player's Floor tile (x, y) (one tile in 37).
bool has_pumpkin(uint32_t x, uint32_t y);

// The growth stage of a giant mushroom: 0 .. 3 while regrowing from growth 1 down to 0, 4 when
// grown (growth <= 0).
uint32_t mushroom_stage(float growth);

// The gold a Treasury tile's heap is drawn from: none up to 10 gold, the heap full at 500.
int32_t heap_gold(const Tile& tile);

// The crops a Farm tile shows for its growth: 0 to 3 (a NaN shows none).
uint32_t crop_count(float growth);

// What a tile's decoration shows beyond the tile's kind and bytes: the heap's gold on a Treasury,
// the crops on a Farm, the stage of a Mushroom; 0 for every other kind. The chunk's content hash
// holds it, so that a kept chunk shows what a fresh build would.
uint32_t decoration_fill(const Tile& tile);

// Appends the crystal that stands on a Shard tile; it comes before the tile's floor.
void push_shard_crystal(MeshData& main, const ChunkTile& tile);

// Appends the tile's decoration, the last step of the floor path. Reads the season.
void push_tile_decoration(MeshData& main, const Map& map, const ChunkTile& tile);

}  // namespace bm
