// spells: the nine spells of the master's hand.
#pragma once

#include "model/feedback_types.h"
#include "model/game.h"

#include <cstdint>

namespace bm {

// A mana cost less 6 % per warlock rank of the acting master, reckoned in whole percent so that
// round costs stay round (70 at rank 5 is exactly 49, not a hair above).
float warlock_cost(const Game& game, float base);

// Mana a cast of `spell` costs the acting master: the base cost less 6 % per warlock rank.
float spell_cost(const Game& game, Spell spell);

// Casts `spell` for the acting master at the map point (x, y). Short of mana nothing happens
// but the message; otherwise the cast is told to the mission script, and a spell that finds
// nothing to act on is refused with its hint and costs no mana.
void cast_spell(Game& game, Spell spell, float x, float y);

// `count` rising sparks around (x, y), drawn from the visual generator.
void spell_sparks(Game& game, uint32_t count, Rgba colour, float x, float y);

}  // namespace bm
