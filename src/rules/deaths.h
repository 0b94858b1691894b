// deaths: how units die: killed, or lost in lava and water.
#pragma once

#include "model/game.h"

#include <cstddef>

namespace bm {

// The unit at `index` falls into lava or water; nothing when it is not alive.
void burn_unit(Game& game, size_t index);

}  // namespace bm
