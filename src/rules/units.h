// units: the per-unit step of every unit, once a simulation step.
#pragma once

#include "model/game.h"

namespace bm {

// Every alive, free unit acts once; dead units are removed afterwards, keeping the order.
void update_units(Game& game);

}  // namespace bm
