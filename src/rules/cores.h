// cores: the masters' Soul Cores: rival cores placed at a match's start, marches on cores, their fall.
#pragma once

#include <cstdint>

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// Sets up a rival master of `side` whose 3 x 3 Core is centred on tile (x, y), with its portal,
// its Rival record and a starting economy by `tier`.
void place_core(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier);

enum class WithWorkers : uint8_t { No, Yes };

// Registers a master for `side` whose Core's top-left tile is (x, y), unless it has one already.
void add_master_at(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier, WithWorkers workers);

// One step of a unit marching on the core its `target` names; true when it acted this step.
// False, with the target cleared, when it has no valid target or no way there.
bool march_on_core(Game& game, Ent& unit, float dt);

}  // namespace bm
