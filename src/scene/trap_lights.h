// trap_lights: the see-through parts of the traps: the place mark and progress bar of a trap
// not yet installed, the glows of installed traps, the magic door's runes and the marker over a
// revealed trap.
#pragma once

#include <optional>

#include "gfx/gfx.h"
#include "model/game.h"

namespace bm {

// The work a trap box of this kind takes; none for a kind outside the table.
std::optional<float> trap_work_amount(TrapKind kind);

// Glow stage: one walk over the traps, installed ones filtered by owner (doors never).
void draw_trap_lights(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
