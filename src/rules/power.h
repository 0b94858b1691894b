// power: the measures that compare armies, and the side the hero waves march on.
#pragma once

#include "model/game.h"

namespace bm {

// Power of the acting master's side (the thread's acting side): its alive, free creatures other
// than Workers and Traders, and its towers (those on its own tiles, as side_power counts them)
// at half weight; sqrt(D x H).
float army_power(const Game& game);

// As army_power from the creatures alone, without towers: 0 once the last one has fallen.
float army_unit_power(const Game& game);

// As army_power for one side: only Workers are left out, and only towers on that side's tiles.
float side_power(const Game& game, SideIndex side);

// The side the hero waves march on: of the masters in play with a standing Core and the alive
// rivals, the highest side_power + 0.05 x gold; ties go to the lower side; the acting side when
// there is no candidate.
SideIndex strongest_side(const Game& game);

}  // namespace bm
