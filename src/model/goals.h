// goals: whether a mission goal is reached, for the acting master.
#pragma once

#include "model/game.h"
#include "model/world_records.h"

#include <cstdint>

namespace bm {

// Shards all taken, the Gate down, no free hero alive, loot reached, no heroes' tower left,
// waves survived with no free hero alive but guards and patrols, no rival core alive, springs
// held by the acting master, creatures freed.
bool goal_met(const Game& game, GoalKind goal, uint32_t amount);

}  // namespace bm
