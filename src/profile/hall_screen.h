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

// The hall's four buttons and what a click on each does.
enum class HallAction : uint8_t { ScrollUp, ScrollDown, Toggle, Back };
struct HallHit {
    Rect rect;
    HallAction action = HallAction::Back;
};

// What the hall is drawn with.
struct HallView {
    const BitmapFont* font = nullptr;
    const InterfaceCells* cells = nullptr;
    TextureId badges;  // the badge atlas
};

// Draws the page the menu's `hall_toggle` picks, corrects `scroll`, sets `scroll_page`, and
// returns the four buttons' rectangles (interface pixels) in their order.
std::vector<HallHit> draw_hall(Gfx& gfx, MenuState& menu, const HallView& view);
// The button row at the bottom of the panel; drawn last by draw_hall.
std::vector<HallHit> draw_hall_buttons(Gfx& gfx, const MenuState& menu, const HallView& view, int64_t rows, float x,
                                       float y);

// A click on a hall button: the list moves by a page, the page flips, or the screen is left.
void apply_hall_action(MenuState& menu, HallAction action);

// The UTC date of Unix seconds as "YYYY-MM-DD"; empty for 0.
std::string hall_date(uint64_t when);

}  // namespace bm
