// traps: traps springing, poison clouds and boulders, the search for crates, and doors under attack.
#pragma once

#include "model/ent.h"
#include "model/game.h"
#include "world/paths.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bm {

// The message key of a trap kind's name ("trap.spikes" ... "trap.door_magic").
std::string_view trap_name_key(TrapKind kind);

// One pass of the poison clouds, the rolling boulders, the heroes wrecking traps and every
// installed trap going off. The economy step of each master runs it, so with several masters
// the clocks advance once per master in a step.
void update_traps(Game& game);

// The units traps strike around (x, y), in list order: alive, free, not held, not chained,
// heroes or of any side but the player's seat, strictly within `radius`.
std::vector<size_t> units_in_trap_radius(const std::vector<Ent>& units, float x, float y, float radius);

// A trap crate waiting to be carried and the way to it.
struct CrateRoute {
    uint32_t trap = 0;
    Path path;
};

// Over the crates waiting without a carrier, in list order, the shortest walk from `from`
// to a crate (the first of equal length); none when no crate can be reached.
std::optional<CrateRoute> path_to_trap_crate(const Game& game, TileIndex from);

// One step of the unit (taken out of the unit list for its step) hammering at the installed
// door on `tile`; false, with nothing changed, when no installed door stands there.
bool door_attacked(Game& game, Ent& unit, TileIndex tile, float dt);

}  // namespace bm
