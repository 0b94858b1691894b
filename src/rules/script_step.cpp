// script_step: the seam through which the step driver runs the mission script.
#include "rules/script_step.h"

namespace bm {

// Stand-in until the mission scripts land: no script runs.
void run_mission_script(Game&) {}

}  // namespace bm
