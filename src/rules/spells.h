// spells: the nine spells of the master's hand.
#pragma once

#include "model/game.h"

namespace bm {

// Casts `spell` for the acting side at the map point (x, y), paying its mana.
void cast_spell(Game& game, Spell spell, float x, float y);

}  // namespace bm
