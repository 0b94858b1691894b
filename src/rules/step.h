// step: the fixed-step driver, the one place where simulation time advances.
#pragma once

#include <cstdint>
#include <vector>

#include "model/game.h"

namespace bm {

// Applies the commands in order, each under its issuing side's master, then runs `steps`
// fixed steps of 0.02 s. With no steps only the commands are applied.
void step_simulation(Game& game, const std::vector<Command>& commands, uint32_t steps);

// Farm tiles grow by their owner's farm level, up to 3.
void grow_farms(Game& game);

// Appends a statistics sample every 10 seconds of steps.
void sample_statistics(Game& game);

// The title-screen demo world's step with its director.
void demo_step(Game& game);

}  // namespace bm
