// ground_side: whose ground a tile is, for the rules that tell a side of what stands on its own.
#pragma once

#include "model/game.h"

namespace bm {

// The side that owns the tile's ground. Ground without owner, or off the map, counts as the
// player's: a lone master's towers, traps and cells may stand on it.
inline SideIndex ground_side(const Game& game, TileIndex tile) {
    const Side owner = tile < game.map.t.size() ? Side{game.map.t[tile].o} : Side::None;
    return owner == Side::None ? player_side : static_cast<SideIndex>(static_cast<uint8_t>(owner) - 1);
}

}  // namespace bm
