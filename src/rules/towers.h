// towers: tower building, upgrades, and their shooting each step.
#pragma once

#include <cstdint>

#include "model/game.h"

namespace bm {

// One step of every tower.
void update_towers(Game& game);
// Builds or upgrades a tower of `kind` at tile (x, y) for the acting side.
void place_tower(Game& game, TowerKind kind, int32_t x, int32_t y);

}  // namespace bm
