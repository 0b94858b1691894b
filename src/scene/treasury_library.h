// treasury_library: treasure chests that show their fill, bookcases and reading desks.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace bm {

// A chest at tile centre m holding `gold`, its treasure coloured by `treasure` (0-3).
void draw_treasure_chest(Gfx& gfx, Vec3 m, uint32_t hash, float tint, int32_t gold, uint8_t treasure);
void draw_reading_desk(Gfx& gfx, Vec3 m, float tint);
void draw_bookcase(Gfx& gfx, Vec3 m, uint32_t hash, float tint);

}  // namespace bm
