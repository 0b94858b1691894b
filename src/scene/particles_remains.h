// particles_remains: the solid particles (blocks and strokes), the battle remains left on the
// floor (spent arrows and scorch marks) and the boulders of the Roller traps.
#pragma once

#include "gfx/gfx.h"
#include "gfx/mesh.h"
#include "model/feedback_types.h"
#include "model/game.h"

namespace bm {

// The seed of a scorch mark's splatters at map point (x, y).
uint32_t scorch_seed(float x, float y);
// One step of the splatter sequence.
uint32_t scorch_step(uint32_t h);

// Appends one scorch mark to the frame's mesh (discs past its vertex ceiling are dropped).
void push_scorch_mark(MeshData& mesh, const Game& game, const Particle& mark);

// Prop stage: particle blocks and strokes, then the spent arrows of the ground marks.
void draw_solid_particles(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);
// Prop stage: the rollers' boulders.
void draw_roller_boulders(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);
// Glow stage: every scorch mark in one mesh, drawn once.
void draw_disc_batch(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
