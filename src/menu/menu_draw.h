// menu_draw: the menu layer's drawing each frame; for now only the toast, one framed line.
#pragma once

#include <optional>
#include <string>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"

namespace bm {

// Draws the toast, when there is one, as one framed line near the top of the screen.
void draw_menu(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const std::optional<std::string>& toast);

}  // namespace bm
