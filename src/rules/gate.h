// gate: the Hero Gate under attack.
#pragma once

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// One blow of the unit on the Hero Gate; callers check reach and cool-down first.
void attack_gate(Game& game, Ent& unit);

}  // namespace bm
