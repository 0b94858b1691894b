// room_animations: the living details of room tiles near the camera: floating books, braziers,
// candles and altar fires, mana pools and motes, rune plates, furnaces and sparks, bed embers.
#pragma once

#include "gfx/gfx.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/room_furnishings.h"

namespace bm {

void draw_room_animations(Gfx& gfx, const Game& game, const Cam& cam, const TileMarks& marks, float time);

}  // namespace bm
