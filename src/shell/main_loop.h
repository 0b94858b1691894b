// main_loop: the main routine, resumed once per displayed frame by the window layer.
#pragma once

#include "gfx/frame_input.h"
#include "gfx/gfx.h"
#include "shell/app_state.h"

namespace bm {

// One resumption, on the main thread: the start-up on the first call, then one frame, which
// ends at one of the three wait points. Every call ends at exactly one wait point, except a
// start-up that fails: it sets `stop_message`, runs no frame, and the program must stop.
void run_frame(AppState& state, const FrameInput& input, Gfx& gfx);

// Longest frame time the rest of a frame sees, seconds.
constexpr float max_frame_time = 0.1f;

}  // namespace bm
