// torches: the torches (stands and wall sticks with their flickering flames), the memorial
// stones of the fallen and the laid snares in the 3D view.
#pragma once

#include "gfx/gfx.h"
#include "model/game.h"
#include "scene/kept_props.h"

namespace bm {

// Prop stage: the models of the torches, then memorials and snares, each on a shown tile.
void draw_torch_models(Gfx& gfx, const Game& game, float time);
void draw_memorials_and_snares(Gfx& gfx, const Game& game, float time);
// The same models kept by chunk in `kept`, built only when a chunk's torches, or memorials and
// snares, change.
void draw_kept_torch_models(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game);
void draw_kept_memorials_and_snares(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game);
// Glow stage: the flames of the shown torches; hidden torches still count in the phases.
void draw_torch_flames(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
