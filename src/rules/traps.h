// traps: traps and doors springing and being attacked each step.
#pragma once

#include "model/ent.h"
#include "model/game.h"
#include "world/paths.h"

#include <cstdint>
#include <optional>

namespace bm {

// One step of every installed trap and door.
void update_traps(Game& game);

// A trap crate waiting to be carried and the way to it.
struct CrateRoute {
    uint32_t trap = 0;
    Path path;
};

// Over the crates waiting without a carrier, in list order, the shortest walk from `from`
// to a crate (the first of equal length); none when no crate can be reached.
std::optional<CrateRoute> path_to_trap_crate(const Game& game, TileIndex from);

// One step of the unit hammering at the installed door on `tile`; false, with nothing changed,
// when no installed door stands there.
bool door_attacked(Game& game, Ent& unit, TileIndex tile, float dt);

}  // namespace bm
