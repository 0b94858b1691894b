// tower_lights: the glowing, moving parts of the towers: embers, muzzle fire, orbs, shards,
// windows and the circling rune stones.
#pragma once

#include "gfx/gfx.h"
#include "model/game.h"

namespace bm {

// Glow stage: the lights of every shown tower; each tower's place in the list shifts its phase.
void draw_tower_lights(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
