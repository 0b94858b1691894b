// step: the fixed-step driver, the one place where simulation time advances.
#pragma once

#include <cstdint>
#include <vector>

#include "model/game.h"

namespace bm {

// Applies the commands in order, each under its issuing side's master, then runs `steps`
// fixed steps of 0.02 s. With no steps only the commands are applied.
void step_simulation(Game& game, const std::vector<Command>& commands, uint32_t steps);

// Does, on the calling thread, what the first step of a match would otherwise do once before its
// work: room for the lists the steps fill, the step's working tables made for the map and written
// once, and the lists kept over the map taken. Call it on the thread that will step `game`, once the
// match is made or loaded, so that its first step costs what any step costs. No result of any step
// changes.
void prepare_first_step(Game& game);

// Farm tiles grow by their owner's farm level, up to 3.
void grow_farms(Game& game);

// Appends a statistics sample every 10 seconds of steps.
void sample_statistics(Game& game);

// The title-screen demo world's step with its director.
void demo_step(Game& game);

}  // namespace bm
