// deaths: how units die: killed, or lost in lava and water.
#pragma once

#include "model/game.h"

#include <cstddef>

namespace bm {

// The death of the unit at `index` (a valid index), called once when its hit points reach 0.
void kill_unit(Game& game, size_t index);

// The same for a kill made by a unit or tower of `by`: its loot and news go to that master, or
// to nobody when `by` is the heroes, a beast or a master out of the match.
void kill_unit_by(Game& game, size_t index, SideIndex by);

// The unit at `index` falls into lava or water; nothing when it is not alive.
void burn_unit(Game& game, size_t index);

// After the tile changed: the walking units on it step to the first walkable neighbour
// (N, E, S, W, NE, SE, SW, NW) or burn, and burn at once on lava.
void clear_units_from_tile(Game& game, TileIndex tile);

}  // namespace bm
