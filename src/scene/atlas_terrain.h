// atlas_terrain: the rock, earth, gold-vein, flagstone and first room-floor cells (0-55).
#pragma once

#include <cstdint>

#include "gfx/geometry.h"

namespace bm {

// Cell 0..55 at cell-local x, y: fourteen four-variant families, all opaque.
Color terrain_texel(int32_t cell, int32_t x, int32_t y);

// The earth under ore: the gold vein's ground, also under the silver, ruby and diamond veins.
// s is the variant salt of the cell.
Color vein_earth_texel(int32_t x, int32_t y, uint32_t s);

}  // namespace bm
