// work_rest: what a creature does once its job has brought it somewhere: newcomers registering
// and making their beds, fetching wages, resting, and the work at room tiles.
#pragma once

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// A creature that is not settled yet: it registers (the job Register), then makes its bed (the
// job MakeBed) and settles; any other job turns into Register.
void newcomer_step(Game& game, Ent& unit, float pace);

// Wages falling due, the job Rest and the job FetchWage; true when it took the creature's step.
bool wage_and_rest_step(Game& game, Ent& unit, float pace);

// The work of a creature whose path is used up and whose job is Wander, Sleep, Eat, Train,
// Study, Guard, Forge, Pray, Torment, HealCore, Leave or Spar.
void job_arrival_step(Game& game, Ent& unit, float pace);

}  // namespace bm
