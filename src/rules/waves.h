// waves: hero waves and the power measures that compare armies.
#pragma once

#include "model/game.h"

namespace bm {

// Military strength of the acting side: its free creatures and the towers.
float army_power(const Game& game);

}  // namespace bm
