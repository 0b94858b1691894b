// gate: the Hero Gate under attack.
#pragma once

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// One blow of the unit on the Hero Gate; callers check reach and cool-down first.
void attack_gate(Game& game, Ent& unit);

// Brings `gate_stage` up to the stage the gate's hit points call for (below 3/4, 1/2 and 1/4
// of 3000), calling the defenders of each stage reached.
void gate_defenders(Game& game);

}  // namespace bm
