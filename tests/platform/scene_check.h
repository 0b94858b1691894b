// scene_check: the 3D view's frame on the real window, read back.
#pragma once

#include <string>

#include "gfx/frame_input.h"
#include "platform/gl_gfx.h"
#include "shell/app_state.h"

// Draws a small floor map with a mark near the top of the view into a picture as tall as the
// 1280 x 800 window, the scene at half that: the mark must show at the window's top, every
// picture pixel must be a 2 x 2 block, and the immediate shapes must take few GL draws. Returns
// what went wrong, or an empty text.
std::string check_scene_frame(bm::GlGfx& gfx, const bm::FrameInput& input, const bm::AppState& state);
