// atlas_rooms: the later room floors, the rival floors, steel, obsidian and the grove ground
// (cells 126-133, 135-142, 144-147, 166-185, 189-192, 195-198, 216-219).
#pragma once

#include <cstdint>

#include "gfx/geometry.h"

namespace bm {

// One of the cells above at cell-local x, y; all opaque.
Color room_texel(int32_t cell, int32_t x, int32_t y);

}  // namespace bm
