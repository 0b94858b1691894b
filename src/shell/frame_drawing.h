// frame_drawing: the main routine's state handed to the screen drawing: the running match, the
// menu, the played campaign, the lobby's figures and the co-op end roles.
#pragma once

#include "gfx/frame_input.h"
#include "gfx/gfx.h"
#include "shell/app_state.h"
#include "shell/screen_drawing.h"

namespace bm {

// This frame's drawing context; it points into `state`, which outlives it. Also writes the end
// screen's co-op roles into the HUD state, as the end screen reads them from there.
ScreenContext screen_context(AppState& state, const FrameInput& input);

// The whole screen, drawn from the window's camera on: the 3D view under the HUD, the menus and
// the overlays.
void draw_frame(AppState& state, const FrameInput& input, Gfx& gfx);

}  // namespace bm
