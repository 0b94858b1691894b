// units: the per-unit step of every unit, once a simulation step.
#pragma once

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// Every alive, free unit acts once under its own side's master, taken out of its slot for its
// turn; afterwards units at 0 hit points die in slot order and dead units leave the list,
// keeping the order of the others. Units added during the pass first act in the next step.
// With `mark_danger`, the danger map is marked anew first, for where the units stand, as
// rebuild_danger does.
void update_units(Game& game, bool mark_danger = false);

// Raises the unit's level while its xp pays for the next one (100 x level each, up to 10).
void level_up(Game& game, Ent& unit);

// How far a unit's timers run in one step: 0.02 s, 0.03 s while boosted, x1.6 while hasted.
float unit_pace(const Ent& unit);

}  // namespace bm
