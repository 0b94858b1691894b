// effect_glows: the simulation's short visual effects (projectiles, lightning, bursts, auras,
// healing signs, sparks, shock rings and ground flashes) drawn in the glow stage.
#pragma once

#include "gfx/gfx.h"
#include "model/feedback_types.h"
#include "model/game.h"

namespace bm {

// The fraction of an effect's life gone, 0 to 1; a life that is not above 0 counts as over.
float effect_fraction(const VisualEffect& effect);

// The projectile's arc height per unit of flight distance, by variant.
float projectile_arc_factor(uint8_t style);

// Draws one effect at frame time `time`.
void draw_effect(Gfx& gfx, const VisualEffect& effect, float time);

// Every effect of the game in list order; kinds above 8 draw nothing.
void draw_effect_glows(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
