// economy: the acting master's step: rooms, mana, portal arrivals, paydays and upkeep.
#pragma once

#include "model/game.h"
#include "model/room_counts.h"

namespace bm {

// One 0.02-second economy step of the acting master. Its room counts come from `census`, taken
// this step before the first master's update; nothing in a master's step may change a tile's
// kind or owner, or the masters after it would count stale rooms.
void update_master(Game& game, const RoomCensus& census);


// The parts of the master step, in the order update_master runs them.
void regenerate_mana_and_core(Game& game);
void portal_arrivals(Game& game);
void payday_warning(Game& game);
void payday(Game& game);
void reinforce_wall_corners(Game& game);
void torch_and_memorial_upkeep(Game& game);

// Gives the lists the master's step keeps per thread room for `game`'s map, its portals and every
// kind of arrival, so that they never grow within a match.
void reserve_economy_lists(const Game& game);

}  // namespace bm
