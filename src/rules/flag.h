// flag: the rally flag and the lightning of the master's hand.
#pragma once

#include <cstdint>

#include "model/game.h"

namespace bm {

// Sets the acting master's rally flag on tile (x, y), or takes it away from there.
void toggle_flag(Game& game, int32_t x, int32_t y);
// Strikes lightning at the map point (x, y) for the acting side.
void cast_lightning(Game& game, float x, float y);

}  // namespace bm
