// particle_glows: the see-through particles (cubes, puffs, flashes, rings) drawn last in the glow
// stage; the solid kinds belong to the prop stage.
#pragma once

#include "gfx/gfx.h"
#include "model/feedback_types.h"
#include "model/game.h"

namespace bm {

// The fraction of a particle's life gone, 0 to 1; a life that is not above 0 counts as over.
float particle_fraction(const Particle& particle);

void draw_particle_glow(Gfx& gfx, const Particle& particle);

// Every particle in list order; the record's alpha byte is not read.
void draw_particle_glows(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
