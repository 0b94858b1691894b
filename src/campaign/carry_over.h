// carry_over: what a won built-in mission hands to the next one, and which missions suit
// co-operative play with the stepping through them.
#pragma once

#include "campaign/carry.h"
#include "campaign/mission_doc.h"
#include "model/game.h"

#include <cstdint>
#include <vector>

namespace bm {

// The acting side's five strongest free creatures (no workers, traders, heroes or chained),
// a fifth of the gold rounded down, the rune counters and the talents.
Carry carry_from_game(const Game& game);

// At least 72 x 72 with a goal other than Rivals. A campaign-file mission with no goal at all but
// a script also fits: its script decides the mission.
bool is_coop_custom_mission(const MissionDoc& mission);
bool is_coop_builtin_mission(uint64_t i);

std::vector<uint64_t> coop_builtin_missions();
std::vector<uint64_t> coop_custom_missions(const std::vector<MissionDoc>& missions);

// `step` places on from i through the fitting missions, wrapping; from a mission that does not
// fit the steps start at the first one; 0 when none fits.
uint64_t step_coop_builtin_mission(uint64_t i, int32_t step);
uint64_t step_coop_custom_mission(const std::vector<MissionDoc>& missions, uint64_t i, int32_t step);

}  // namespace bm
