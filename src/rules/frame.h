// frame: the per-frame entry that turns frame time into fixed steps and ages the visuals.
#pragma once

#include "model/game.h"

namespace bm {

inline constexpr float step_seconds = 0.02f;
// A frame never runs more than 12 steps: the backlog is capped here and the rest dropped.
inline constexpr float step_backlog_max = 0.24f;

// Whole steps of 0.02 s taken out of the accumulator (local play only), leaving the rest in it.
uint32_t take_steps(float& step_acc, float dt);

// Asked before each step of a frame after its first: whether the frame has time for one more.
// A step it refuses stays in the accumulator for the next frame (within the backlog's cap), so
// that a match whose steps are slow keeps drawing frames; the steps themselves are the same.
struct StepBudget {
    bool (*more)(const void* context) = nullptr;  // nullptr: every counted step runs
    const void* context = nullptr;
};

// Moves the match by one frame of `dt` seconds (already clamped and scaled by the caller):
// commands and fixed steps in local play, then everything purely visual by `dt` itself.
void update_frame(Game& game, float dt, StepBudget budget = {});

}  // namespace bm
