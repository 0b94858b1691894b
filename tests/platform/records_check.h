// records_check: the hall of achievements and the bestiary drawn by the real main routine.
#pragma once

#include <string>

#include "platform/gl_gfx.h"
#include "shell/app_state.h"

// Called once a frame after run_frame; returns true when the check is over. `fault` gets what
// went wrong. With BM_SMOKE_SCREENS set to a directory the pictures are kept there, with the
// badge atlas enlarged eight times.
bool check_records_frame(bm::AppState& state, bm::GlGfx& gfx, int frame, std::string& fault);
