// script_run: the mission-script interpreter's run, its threads and their control statements.
#pragma once

#include "model/game.h"
#include "model/script_records.h"

#include <cstdint>
#include <vector>

namespace bm {

// Steps a thread may take in one run before it yields to the next run.
inline constexpr uint32_t thread_step_budget = 2000;
// Threads kept after a run, the newest.
inline constexpr size_t max_script_threads = 64;

// Called by the step driver in every step, with the player's master acting; works only on every
// fifth tick while the match runs. Notices what happened, fires triggers, starts the due
// sections and runs every thread for at most its step budget.
void run_mission_script(Game& game);

// A frame for a nested list: the parent path followed by (block index, branch).
Frame make_child_frame(const std::vector<uint64_t>& parent, uint64_t block, uint64_t branch, int64_t left,
                       uint8_t loop_kind);

}  // namespace bm
