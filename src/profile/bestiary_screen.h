// bestiary_screen: the bestiary's frame: panel, tabs, the entry list or stepper, the page and Back.
#pragma once

#include <cstdint>
#include <vector>

#include "menu/bestiary.h"
#include "menu/menu_state.h"

namespace bm {

// Draws the bestiary screen of `menu` and records its buttons in the menu's hit list: the tabs,
// the list rows or the stepper, the level buttons and Back.
void draw_bestiary_page_screen(Gfx& gfx, MenuState& menu, const BestiaryView& view);

// The first entry the wide list shows: the current one is always shown, last when it lies beyond
// the first `rows`.
uint64_t bestiary_first_row(uint64_t count, uint64_t current, uint64_t rows);

}  // namespace bm
