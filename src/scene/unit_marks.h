// unit_marks: the dark disc under every shown unit and the thin ring in its side's colour.
#pragma once

#include "gfx/gfx.h"
#include "model/game.h"
#include "scene/immediate_shapes.h"

namespace bm {

// The ring colour: captives grey, heroes pale blue (gold on guard), neutral beasts amber, rivals
// their hue, guards gold, the player's units red.
Tint4 unit_ring_colour(const Ent& unit);

// Glow stage, after the torch flames.
void draw_ground_marks(Gfx& gfx, const Game& game, const Mat4* view = nullptr);

}  // namespace bm
