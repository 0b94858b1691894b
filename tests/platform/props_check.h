// props_check: a match with towers, traps and doors, torches, markers, a battle and a storm drawn on
// the real window.
#pragma once

#include <string>

#include "platform/gl_gfx.h"
#include "shell/app_state.h"

// Draws towers of every kind and level (the player's and the heroes'), armed traps and doors,
// torches, memorials and snares, the rally flag, guard and attack marks and command markers, a
// battle's effects, particles and remains, rolling boulders and a storm over open sky. The frame
// must stay within the chunk slots + 100 GL draws and the props must show (the picture differs
// from the same map without them). BM_SMOKE_PROPS=path keeps the picture as a PNG. Returns what
// went wrong, or an empty text.
std::string check_props_scene(bm::GlGfx& gfx, const bm::FrameInput& input, const bm::AppState& state);
