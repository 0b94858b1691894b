// abilities: the special ability each unit kind gains at a level, and the ones that act while a
// unit attacks another.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bm {

struct CreatureAbility {
    std::string_view name;
    uint32_t level = 0;      // unlocked from this level on
};

// The ability of a kind, if it has one.
std::optional<CreatureAbility> creature_ability(UnitKind kind);

// The parts of an attack (the attacker held out of the unit list, `target` the target's index):

// The Jailer's pull of a target 1.4 to 4.5 tiles away (`distance`) to 0.9 tiles in front of it,
// when its timer allows, the line is clear and the landing tile walkable. True when it pulled.
bool jailer_pull(Game& game, Ent& attacker, size_t target, float distance);

// Stomp, whirl, shriek or bomb in place of a strike, for a creature of side 0 whose ability
// timer ran out; true when one was used.
bool use_ability(Game& game, Ent& attacker, size_t target);

// Web, drain, shackle or volley riding on a strike of `damage`, for a creature (not a hero).
void on_hit_ability(Game& game, Ent& attacker, size_t target, float damage);

// Squared radius of a splash around the target: 1.44, or 6.25 for a Wyrm with inferno.
float splash_radius_sq(const Ent& attacker);

}  // namespace bm
