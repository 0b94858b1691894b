// wilds: the world pass that turns solid earth into a wild underground of rivers, caves,
// groves and beast lairs.
#pragma once

#include "model/map.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bm {

struct Game;

// Rivers (when asked), caves with ore seams, pools, caches and chained prisoners, mushroom
// groves and lairs of neutral beasts. A deterministic function of the seed and of what the
// earlier passes left on the map.
void generate_wilds(Game& game, uint32_t seed, bool rivers);

// Grove sites in ascending tile order: 5 x 5 patches of Grove or unowned Floor, not under the
// sky, more than 12 tiles (Chebyshev) from the acting side's Core centre.
std::vector<TileIndex> next_wild_site(const Game& game);

// Beast-lair sites in ascending tile order: unowned Floor away from the Core and dwarf caves
// with all eight neighbours walkable.
std::vector<TileIndex> next_beast_site(const Game& game);

// True when the row of five tiles (x - 2 .. x + 2, y + dy) fails a grove: a tile lies off the
// map, under the sky, or is neither a Grove nor an unowned Floor.
bool wood_row_clear(const Game& game, int32_t x, int32_t y, int32_t dy);

// A spot where a mushroom may grow: a Grove or unowned Floor whose eight neighbours all lie on
// the map and are open, but not bridges. Shared with the wood rules.
bool is_wood_spot(std::span<const Tile> tiles, int32_t x, int32_t y);

}  // namespace bm
