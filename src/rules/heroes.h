// heroes: the heroes' behaviour, and guards and patrols called to arms.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <span>

namespace bm {

// One step of a hero: it fights what it meets and makes its way to the dungeon's Core.
// `dt` is the hero's step length.
void hero_step(Game& game, Ent& unit, float dt);

// Sends the heroes that guard or patrol within 13 tiles of (x, y) and are not attacking yet
// after the unit `target`.
void alert_guards(std::span<Ent> units, uint32_t target, float x, float y);

}  // namespace bm
