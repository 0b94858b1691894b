// workers: the worker's step: choosing its next job, and digging, claiming, delivering and
// wandering; the other worker jobs are in worker_jobs.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>

namespace bm {

// A worker's load is delivered before anything else from this amount on.
inline constexpr int32_t full_load = 300;

// The reservation key a unit writes into the tiles it reserves.
inline uint32_t reservation_key(const Ent& unit) { return unit.id + 1; }

// One step of an alive, free Worker whose side's master is acting; `dt` is its step length.
// The worker either walks, works at its job, or (job None, decision cool-down over) chooses
// a new job. The unit is expected to be out of `game.ents` for the call, as the unit step
// takes it out, so that searches of the unit list do not meet it.
void worker_step(Game& game, Ent& unit, float dt);

// Number of workers that should be claiming: ceil(0.1 (workers + 1)), at least 1.
uint32_t claim_quota(uint32_t workers);

}  // namespace bm
