// tower_models: the solid bodies of the defence towers in the 3D view, by kind, level and aim.
#pragma once

#include "gfx/gfx.h"
#include "model/game.h"
#include "scene/kept_props.h"

namespace bm {

// Whether a tower's tile lets it (and its lights) be drawn: the sight rule of its tile.
bool tower_shown(const Game& game, const Tower& tower);
// Whether a tower takes the masonry model: every heroes' tower and every Rune tower.
bool tower_is_stone(const Tower& tower);

// Prop stage: every shown tower's body.
void draw_towers(Gfx& gfx, const Game& game);
// The same bodies kept by chunk in `kept`, built only when a chunk's towers change (a new place,
// kind, level or owner among them). What moves on a tower, its aim and flash, is drawn apart
// while it shoots and reloads, and kept in its new pose once it waits for a target.
void draw_kept_towers(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game);

}  // namespace bm
