// main_loop: the main routine, resumed once per displayed frame by the window layer.
#pragma once

#include "gfx/frame_input.h"
#include "gfx/gfx.h"
#include "shell/app_state.h"

namespace bm {

// One resumption, on the main thread: the start-up on the first call, then one frame, which
// ends at one of the three wait points. Every call ends at exactly one wait point. When the
// start-up fails, no frame runs and `stop_message` says why; the program is then to stop.
void run_frame(AppState& state, const FrameInput& input, Gfx& gfx);

// Nothing on screen moves by itself after this frame: a held match shows its kept picture. The
// window may then wait for input, and need not show a frame that draws the same as the last.
bool frame_is_still(const AppState& state);

// Longest frame time the rest of a frame sees, seconds.
constexpr float max_frame_time = 0.1f;

}  // namespace bm
