// ground_side: whose ground a tile is, for the rules that tell a side of what stands on its own,
// and the side an owner code stands for.
#pragma once

#include "model/game.h"

namespace bm {

// The side whose tiles carry owner code `owner`, the other way of owner_of_side: code - 1, so the
// heroes' code gives hero_side. Ground of nobody is no side's: it gives 255, so callers ask about
// None first.
constexpr SideIndex side_of_owner(Side owner) {
    return static_cast<SideIndex>(static_cast<uint8_t>(owner) - 1);
}

// The side that owns the tile's ground. Ground without owner, or off the map, counts as the
// player's: a lone master's towers, traps and cells may stand on it.
inline SideIndex ground_side(const Game& game, TileIndex tile) {
    const Side owner = tile < game.map.t.size() ? Side{game.map.t[tile].o} : Side::None;
    return owner == Side::None ? player_side : side_of_owner(owner);
}

}  // namespace bm
