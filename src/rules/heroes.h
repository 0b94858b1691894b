// heroes: the heroes' behaviour, and guards and patrols called to arms.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <optional>
#include <span>

namespace bm {

// One step of a hero (alive, free, not a prisoner), under whichever master acts: the boss's and
// the deeds of the heroes with powers first, then choosing targets every half second, fighting on a leash,
// guarding, patrolling, tearing down bridges and marching on the player's Core through its
// waypoint. `dt` is the hero's step length in seconds.
void hero_step(Game& game, Ent& unit, float dt);

// Sends the heroes that guard or patrol within 13 tiles of (x, y) and are not attacking yet
// after the unit `target`.
void alert_guards(std::span<Ent> units, uint32_t target, float x, float y);

// The acting master's standing bridge nearest the unit's post (its home, else where it stands),
// searched ring by ring up to 9 tiles out, each ring row by row.
std::optional<TileIndex> nearest_bridge(const Game& game, const Ent& unit);

}  // namespace bm
