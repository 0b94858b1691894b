// needs: what an idle creature does next, by its mood, energy, hunger and health and by the
// rooms of its master; and the sparring of two creatures in the Arena.
#pragma once

#include "model/ent.h"
#include "model/game.h"
#include "model/map.h"

#include <cstddef>

namespace bm {

// Below this energy an idle creature goes to sleep.
inline constexpr float sleepy_energy = 0.25f;
// Above this hunger an idle creature looks for food.
inline constexpr float hungry_hunger = 1.0f;
// The Farm's room index in the master's `counts`.
inline constexpr size_t farm_room = 2;

// Hands the idle creature (out of `ents`, its master acting) exactly one job: Leave, Sleep, Eat,
// Rally, HealCore, Pray, Torment, Guard, Spar, Forge, Study, Train or Wander. Draws from the
// game's rng only where a rule is reached, so the draws depend on the way through the rules.
void creature_needs(Game& game, Ent& unit);

// One step of sparring on the Arena tile `tile`; false ends the job (the caller releases the
// reservation and drops the job).
bool room_activity(Game& game, Ent& unit, TileIndex tile, float pace);

}  // namespace bm
