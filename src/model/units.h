// units: adding a unit to the match for the acting side.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>

namespace bm {

// Appends a unit of `kind` and `level` (1 or more) at (x, y) for the acting side and returns
// its id. Makes exactly four draws from the game's rng, so the order of spawns is part of a
// match's course.
uint32_t spawn_unit(Game& game, UnitKind kind, bool hero, uint32_t level, float x, float y);

// Name seed of a unit: 0 for heroes, Rams, Catapults and Traders; otherwise odd, from the id.
uint32_t name_seed_for(uint32_t id, UnitKind kind, bool hero);

// Index in `ents` of the unit with that id, alive or not.
std::optional<size_t> unit_index(const Game& game, uint32_t id);

}  // namespace bm
