// text_check: the font drawn on the real window and read back.
#pragma once

#include <string>

#include "platform/gl_gfx.h"

// Draws the 18 language names and one long line of each language at a whole-number scale on the
// window and compares every glyph's pixels with its atlas cell. Returns what went wrong, or an
// empty text.
std::string check_text_drawing(bm::GlGfx& gfx, float scale);
