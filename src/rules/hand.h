// hand: the master's hand picking up, dropping and slapping units, sacrifices at the altar,
// buying from the trader, and gold sent to an ally.
#pragma once

#include "model/game.h"

#include <cstdint>

namespace bm {

inline constexpr size_t hand_capacity = 8;

// Takes the unit `id` into the acting master's hand, or buys the trader's offer when `id` is
// the visiting trader. Rival and neutral creatures stay where they are; a hero only as a
// prisoner on the master's own ground.
void pick_up(Game& game, uint32_t id);

// Sets the top unit of the hand down at (x, y) on the master's own open ground or lowered
// drawbridge: a hero becomes a prisoner (in a free cell of a Torture or Prison tile, healed),
// a creature dropped on an Altar is sacrificed.
void drop_held(Game& game, float x, float y);

// The hand's slap: drives on a creature of the player's seat, the heroes' or the masterless
// side; punches a free hero or rival creature standing on the master's ground, at most every
// half second.
void slap(Game& game, uint32_t id);

// Gives up to `amount` whole gold to the allied master of side `to`, as much as its treasury
// takes.
void send_gold(Game& game, SideIndex to, uint32_t amount);

}  // namespace bm
