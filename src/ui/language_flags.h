// language_flags: the small flag drawn beside each language's name.
#pragma once

#include <string_view>

#include "gfx/gfx.h"

namespace bm {

// Draws the 12 x 9 cell flag of a two-letter language code with its top-left corner at (x, y),
// each cell `cell` pixels square, framed by a thin translucent black outline. Unknown codes get
// a white flag.
void draw_language_flag(Gfx& gfx, std::string_view code, float x, float y, float cell);

}  // namespace bm
