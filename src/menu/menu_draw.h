// menu_draw: the menu layer's drawing each frame; for now the title's two lines, the pause word
// and the toast.
#pragma once

#include <optional>
#include <string>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "menu/menu_state.h"

namespace bm {

// Draws the shown menu screen (Title: the game's name and the new-game line, recorded as a hit;
// Pause: the pause word), when a menu is given, then the toast as one framed line near the top.
void draw_menu(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const std::optional<std::string>& toast,
               MenuState* menu = nullptr);

}  // namespace bm
