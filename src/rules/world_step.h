// world_step: one step of everything in the world that is not one master's economy.
#pragma once

#include "model/game.h"

namespace bm {

// Waves, units, towers, rivals, weather, bridges, events and traders, then the fog.
void world_step(Game& game);

}  // namespace bm
