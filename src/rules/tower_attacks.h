// tower_attacks: units attacking a tower: closing in on the tiles around it and striking it.
#pragma once

#include <cstdint>

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// One 0.02-second attempt of `attacker` (held out of the unit list for its step) to break the
// tower `tower`; `step` is its movement time. Rams strike twice and Catapults two and a half
// times as hard; no ability, splash or experience. False when no tower has that id or no path
// leads next to it. A tower brought to 0 is removed at once.
bool attack_tower(Game& game, Ent& attacker, uint32_t tower, float step);

}  // namespace bm
