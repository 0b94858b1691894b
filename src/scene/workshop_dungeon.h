// workshop_dungeon: the furniture of training rooms, torture chambers, prisons, temples and forges.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"
#include "model/game.h"

namespace bm {

// Training tiles: dummy, weapon rack or archery target by hash; `busy` when creatures train near.
void draw_training_piece(Gfx& gfx, Vec3 m, uint32_t hash, float tint, bool busy, float time);
// Torture tiles: wheel (turning while a captive lies near), iron maiden or brazier.
void draw_torture_piece(Gfx& gfx, Vec3 m, uint32_t hash, float tint, bool turning, float time);
// Bars along every side of prison tile (x, y) that opens onto walkable ground.
void draw_prison_bars(Gfx& gfx, const Map& map, int32_t x, int32_t y, float tint);
void draw_temple_altar(Gfx& gfx, Vec3 m, float tint);
void draw_candle_stand(Gfx& gfx, Vec3 m, uint32_t hash, float tint);
void draw_furnace(Gfx& gfx, Vec3 m, float tint);
void draw_anvil(Gfx& gfx, Vec3 m, uint32_t hash, float tint);

}  // namespace bm
