// open_ways: the last touch of a generated map, that opens a way through rock, water and lava
// where an opponent would otherwise be sealed off from the player.
#pragma once

#include "model/map.h"
#include "world/paths.h"

#include <cstdint>

namespace bm {

// Opens the way from `start` to the nearest tile passing `goal` that changes the fewest tiles,
// the cheapest to dig among those: each Rock tile on it (inside the map's two-tile rock rim)
// becomes Earth, each Water tile an unowned Bridge and each Lava tile an unowned LavaBridge.
// Steps go north, east, south and west; ground that digging or walking passes costs what the
// digging search pays for it, and Cores, Towers and raised drawbridges stay closed. Returns
// the number of tiles changed (0 when the way was open, or when no way can be opened at all).
uint32_t open_dig_way(Map& map, TileIndex start, GoalTest goal);

}  // namespace bm
