// creatures: one step of a creature of a side with a master: upkeep, decisions, moods, brawls,
// abilities, siege engines, and the job it carries out.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <span>

namespace bm {

// One step of a creature taken out of `ents` for its turn, its side's master acting; `pace` is
// its step length in seconds.
void creature_step(Game& game, Ent& unit, float pace);

// One step of the job Brawl against the unit `partner`: it closes in and trades blows that
// never take the partner below a quarter of its hit points, for at most 8 seconds.
void brawl_step(Game& game, Ent& unit, uint32_t partner, float pace);

// The tile kind in which the kind is happiest.
TileKind favourite_tile(UnitKind kind);

// The kinds this kind cannot stand near it.
std::span<const UnitKind> hated_kinds(UnitKind kind);

}  // namespace bm
