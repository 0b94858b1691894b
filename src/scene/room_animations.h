// room_animations: the living details of room tiles near the camera: floating books, braziers,
// candles and altar fires, mana pools and motes, rune plates, furnaces and sparks, bed embers.
#pragma once

#include "gfx/gfx.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/room_furnishings.h"

namespace bm {

// The room tiles in the window (and in `view`, when given), as the furniture's.
void draw_room_animations(Gfx& gfx, const Game& game, const Cam& cam, const TileMarks& marks, float time,
                          const Mat4* view = nullptr);

}  // namespace bm
