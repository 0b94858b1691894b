// wood_graves: felled wood, graves dug for the dead, and the fallen remembered in hall and stone.
#pragma once

#include <cstddef>

#include "model/game.h"

namespace bm {

constexpr size_t memorials_max = 30;

// A worker dug out the Tree or Mushroom at `tile` (the tile itself is left to the caller).
void harvest_wood(Game& game, size_t tile);
// A creature died at (x, y): a grave on the acting master's nearest free Graveyard tile.
void dig_grave(Game& game, float x, float y);
// A creature died; true when a memorial stone was placed for it.
bool record_fallen(Game& game, const Ent& unit);

}  // namespace bm
