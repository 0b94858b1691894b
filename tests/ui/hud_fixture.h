// Small fixtures shared by the HUD tests: a font with ink everywhere, interface cells of a given
// screen, and a floored game of a given size.
#pragma once

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "model/game.h"

namespace bm::hud_test {

inline BitmapFont full_font() {
    BitmapFont font;
    font.ink.assign(main_sheet_cells, 1);
    font.ink437.assign(code_page_cells, 1);
    font.atlas = {3};
    return font;
}

// Direct mode at DPI 1: the interface screen is the window; s = 1 below 2560 x 1520.
inline InterfaceCells cells_of(float w, float h, bool touch = false) {
    InterfaceCells cells;
    cells.window_size = {w, h};
    cells.screen_size = {w, h};
    cells.dpi_scale = 1.0f;
    cells.touch_mode = touch;
    cells.mouse = {-1000.0f, -1000.0f};
    return cells;
}

inline Game floored_game(uint64_t w, uint64_t h) {
    Game game;
    game.map.w = w;
    game.map.h = h;
    Tile floor;
    floor.k = TileKind::Floor;
    floor.o = Side::Player;
    game.map.t.assign(w * h, floor);
    return game;
}

}  // namespace bm::hud_test
