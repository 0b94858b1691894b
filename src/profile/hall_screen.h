// hall_screen: the hall of the fallen and the achievements page, drawn from the menu's copy of
// the profile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "gfx/pixel_presentation.h"
#include "menu/menu_state.h"

namespace bm {

// What the hall is drawn with.
struct HallView {
    const BitmapFont* font = nullptr;
    const InterfaceCells* cells = nullptr;
    TextureId badges;  // the badge atlas
};

// Draws the page the menu's `hall_toggle` picks, corrects `scroll` and sets `scroll_page`.
void draw_hall(Gfx& gfx, MenuState& menu, const HallView& view);
// The row of four buttons at the bottom of the panel, recorded in the menu's hit list: up and down
// a page (ScrollList -1 and +1), the other page (HallToggle) and Back. Drawn last by draw_hall.
void draw_hall_buttons(Gfx& gfx, MenuState& menu, const HallView& view, int64_t rows, float x, float y);

// The UTC date of Unix seconds as "YYYY-MM-DD"; empty for 0.
std::string hall_date(uint64_t when);

}  // namespace bm
