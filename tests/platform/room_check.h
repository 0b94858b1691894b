// room_check: a match with furnished rooms of every kind drawn on the real window.
#pragma once

#include <string>

#include "platform/gl_gfx.h"
#include "shell/app_state.h"

// Draws one room of every kind with beds of every model, chests at several fills, a turning
// torture wheel, a prison with a prisoner, graves and a chained unit; the picture must show
// furniture (it differs from the same map without it). BM_SMOKE_ROOMS=path keeps the picture
// as a PNG. Returns what went wrong, or an empty text.
std::string check_room_scene(bm::GlGfx& gfx, const bm::FrameInput& input, const bm::AppState& state);
