// danger_map: the tiles near units hostile to the player (`enemy_near`), marked anew each step for
// where the units stand, touching only the tiles around the units that moved.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstddef>

namespace bm {

// Every tile within two of a unit hostile to the player, marked anew for where the units stand now.
void rebuild_danger(Game& game);

// The same in three parts, for a pass through the units that files them in other lists too: begin,
// show it every unit of the list once (in any order), then end, before anything reads the map.
void begin_danger(Game& game);
void see_danger_unit(const Game& game, const Ent& e);
void end_danger(Game& game);

// Gives the danger marks' per-thread lists room for `units` units.
void reserve_danger_lists(size_t units);
// Makes the danger table and the per-thread marks for `game`'s map ahead of the step that first
// marks it; a table made for another map starts afresh, as the step would start it.
void ready_danger_map(Game& game);

}  // namespace bm
