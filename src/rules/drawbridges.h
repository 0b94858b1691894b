// drawbridges: raising and lowering groups of drawbridge tiles, by hand and by the watch.
#pragma once

#include "model/game.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bm {

// The tile first, then the drawbridges of the same owner joined to it edge to edge, in the
// order they were found.
std::vector<TileIndex> drawbridge_group(std::span<const Tile> tiles, TileIndex tile);

// Gives the group of `tile` a state: 0 lowered by hand, 1 raised by hand, 2 lowered on
// automatic, 3 raised on automatic. The over-lava bit stays. A group that rises drives the
// walkers off (or burns them over lava) and counts for the acting side; a real change is
// heard and seen.
void set_drawbridge_state(Game& game, TileIndex tile, uint8_t state);

// One 0.02 s step of the automatic watch: every half second each automatic group rises while
// an enemy of its owner is within 6 tiles of one of its tiles and lowers once none is.
void drawbridge_watch(Game& game);

}  // namespace bm
