// trap_models: the solid trap boxes (waiting or carried) and the installed bodies of every trap
// kind and door in the 3D view.
#pragma once

#include "gfx/gfx.h"
#include "model/game.h"

namespace bm {

// Whether a door on `tile` spans z: both side neighbours (column - 1 and column + 1, same row)
// lie in the map and are not solid. At either map edge it spans x.
bool door_spans_z(const Map& map, TileIndex tile);

// Prop stage: every trap's box or installed body, with no fog or owner test.
void draw_trap_models(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
