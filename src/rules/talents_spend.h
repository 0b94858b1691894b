// talents_spend: the master spending talent points on ranks of the four trees.
#pragma once

#include "model/game.h"

#include <cstdint>

namespace bm {

// Raises the acting master's rank in tree `branch` (0 builder, 1 warlord, 2 warlock,
// 3 merchant) when a point is free and the rank is below 5; otherwise only the failure sound.
// The points earned are talent_level of the experience: one for each n from 1 to 20 with
// 75 n (n + 3) <= xp.
void learn_talent(Game& game, uint8_t branch);

}  // namespace bm
