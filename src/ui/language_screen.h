// language_screen: the first-run choice of language, a grid of flag buttons over a dimmed frame.
#pragma once

#include <cstdint>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "ui/hud_state.h"

namespace bm {

// The grid's shape for an interface screen: columns and rows of buttons, the panel's size in
// cells and the rows of buttons that fit.
struct LanguageGrid {
    int32_t columns = 1;
    int32_t rows = 18;
    int32_t panel_cols = 0;
    int32_t panel_rows = 0;
    int32_t visible_rows = 1;
};

LanguageGrid language_grid(const InterfaceCells& cells);

// Draws the screen, clamps `language_scroll`, refills `language_buttons` and covers the whole
// screen in `panels`.
void draw_language_screen(Gfx& gfx, HudState& hud, const BitmapFont& font, const InterfaceCells& cells);

}  // namespace bm
