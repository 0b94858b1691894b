// script_step: the seam through which the step driver runs the mission script.
#pragma once

#include "model/game.h"

namespace bm {

// Advances the mission script by one step (it acts on every fifth tick).
void run_mission_script(Game& game);

}  // namespace bm
