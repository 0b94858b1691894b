// world_step: one step of everything in the world that is not one master's economy.
#pragma once

#include "model/game.h"

namespace bm {

// Waves, units, towers, rivals, weather, bridges, events and traders, then the fog.
void world_step(Game& game);

// The danger map `enemy_near`: every tile within two of a unit hostile to the player, marked anew
// for where the units stand now.
void rebuild_danger(Game& game);
// Gives the danger marks' per-thread lists room for `units` units.
void reserve_danger_lists(size_t units);

}  // namespace bm
