// toasts: the frame's press and wheel over the game's one queue of notices, taken before they
// reach the menus or the play.
#pragma once

#include "gfx/frame_input.h"
#include "menu/toast_queue.h"
#include "shell/app_state.h"

namespace bm {

// Before the frame's input goes anywhere else: a press (a click or a tap) on a shown toast that
// stays closes it, and the wheel over a toast longer than its box scrolls it, both judged by
// where the last frame drew it (take_toast_input over the queue). True when the press or the
// wheel was taken: `untaken` is then the input without it, for the rest of the frame.
bool take_toast_input(AppState& state, const FrameInput& input, FrameInput& untaken);

}  // namespace bm
