// units: the per-unit step of every unit, once a simulation step.
#include "rules/units.h"

#include <vector>

namespace bm {

// Stand-in until the unit behaviour lands: units keep still, and only the removal of the
// dead at the end of the step is done, as every later rule relies on it.
void update_units(Game& game) {
    std::erase_if(game.ents, [](const Ent& e) { return !e.alive; });
}

}  // namespace bm
