// drawbridges: raising and lowering groups of drawbridge tiles.
#pragma once

#include "model/game.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bm {

// The tile first, then the drawbridges of the same owner joined to it edge to edge.
std::vector<TileIndex> drawbridge_group(std::span<const Tile> tiles, TileIndex tile);

// Gives the group of `tile` a state: 0 lowered by hand, 1 raised by hand, 2 lowered on
// automatic, 3 raised on automatic. The over-lava bit stays.
void set_drawbridge_state(Game& game, TileIndex tile, uint8_t state);

}  // namespace bm
