// traps: traps and doors springing and being attacked each step.
#pragma once

#include "model/game.h"

namespace bm {

// One step of every installed trap and door.
void update_traps(Game& game);

}  // namespace bm
