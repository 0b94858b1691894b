// worker_jobs: the worker jobs beside digging, claiming and delivering: carrying prisoners,
// installing traps, repairing towers, raising walls, mending bridges, reinforcing and helping.
#pragma once

#include "model/ent.h"
#include "model/game.h"

namespace bm {

// One step of the worker's job when it stands at the end of its path. Each returns with the
// job ended (None) once the work is done or its target is gone.
void carry_prisoner(Game& game, Ent& unit, float dt);
void install_trap(Game& game, Ent& unit, float dt);
void repair_tower(Game& game, Ent& unit, float dt);
void raise_wall(Game& game, Ent& unit, float dt);
void mend_bridge(Game& game, Ent& unit, float dt);
void reinforce_wall(Game& game, Ent& unit, float dt);
void help_worker(Game& game, Ent& unit, float dt);

// +1 when the point lies right of the unit (or level with it), else -1.
float face_toward(const Ent& unit, float x);

}  // namespace bm
