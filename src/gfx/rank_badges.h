// rank_badges: a creature's rank insignia by level, drawn as square blocks on a dark plate.
#pragma once

#include <cstdint>

#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// Bronze chevrons for levels 2-4, silver bars for 5-7, gold stars for 8 and 9, a star in a
// wreath from 10. The first block's top-left corner is at (x, y), each block p x p; the plate
// starts one block up and left. Levels below 2 draw nothing.
// With a font, the blocks are painted from its inked pixels (one texture with the text).
void draw_rank_badge(Gfx& gfx, uint32_t level, float x, float y, float p, const BitmapFont* font = nullptr);

}  // namespace bm
