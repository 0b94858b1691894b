// atlas_walls: wall, liquid, bridge and surface cells (56-58, 72-79, 84-87, 96-111, 199-207,
// 211-215).
#pragma once

#include <cstdint>

#include "gfx/geometry.h"

namespace bm {

// One of the cells above at cell-local x, y; all opaque.
Color wall_texel(int32_t cell, int32_t x, int32_t y);

}  // namespace bm
