// order_markers: the standing orders on the map (the rally flag, guard shields, attack swords)
// and, with the debug view on, the fading pennants that commands leave.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"
#include "model/game.h"
#include "scene/immediate_shapes.h"

namespace bm {

// A command marker's alpha at tick `now`: 1 when pinned, else half its seconds left within
// 0.18 and 1; 0 once its tick has passed (not drawn).
float marker_alpha(const DebugMarker& marker, uint64_t now);
// The pole colour of a side and the pennant colour of a command code.
Tint4 marker_side_colour(uint8_t side);
Color marker_code_colour(uint8_t code);
// The blade's colour at shimmer n.
Color sword_blade_colour(int32_t n);

// Flag, guard marks, attack marks, then command markers; no fog test.
void draw_order_markers(Gfx& gfx, const Game& game, float time);

}  // namespace bm
