// goals_text: the display text of a mission goal.
#pragma once

#include <cstdint>
#include <string>

#include "model/world_records.h"

namespace bm {

// The goal's message key ("goal.shards" ... "goal.freed") with the amount as its {0}.
std::string goal_text(GoalKind kind, uint32_t amount);

}  // namespace bm
