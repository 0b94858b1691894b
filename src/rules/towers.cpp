// towers: tower building, upgrades, and their shooting each step.
#include "rules/towers.h"

namespace bm {

// Stand-ins until towers land: towers neither shoot nor can be built.
void update_towers(Game&) {}
void place_tower(Game&, TowerKind, int32_t, int32_t) {}

}  // namespace bm
