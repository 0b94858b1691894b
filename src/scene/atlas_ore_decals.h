// atlas_ore_decals: the silver, ruby and diamond veins, the treasure heaps and the two
// see-through floor decals (cells 115-125).
#pragma once

#include <cstdint>

#include "scene/world_atlas.h"

namespace bm {

// Cell 115..125 at cell-local x, y. Veins are opaque; heaps and decals leave bare ground.
AtlasTexel ore_decal_texel(int32_t cell, int32_t x, int32_t y);

}  // namespace bm
