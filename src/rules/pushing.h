// pushing: knocking a unit aside when the ground allows it.
#pragma once

#include "model/game.h"

#include <cstddef>

namespace bm {

// Moves the unit at `index` (a valid index) by (dx, dy) onto standable ground and empties its
// path; a walker pushed onto Lava is moved there and burns; anything else leaves it in place.
void push_unit(Game& game, size_t index, float dx, float dy);

}  // namespace bm
