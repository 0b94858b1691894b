// towers: tower building, upgrades, and their shooting each step.
#pragma once

#include <cstdint>

#include "model/game.h"

namespace bm {

// Gold for building a tower of the kind (a Rune tower takes a rune plan instead).
float tower_build_price(TowerKind kind);
// Gold for raising a tower of the kind to `level` (2 or 3); 0 for any other level.
float tower_upgrade_price(TowerKind kind, uint32_t level);

// One step of every tower.
void update_towers(Game& game);
// Builds a tower of `kind` at tile (x, y) on the acting side's floor, or upgrades the tower of
// that kind standing there, up to level 3. Refusals change nothing and tell the viewer why.
void place_tower(Game& game, TowerKind kind, int32_t x, int32_t y);

}  // namespace bm
