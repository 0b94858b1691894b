// bestiary_screen: the bestiary's frame: panel, tabs, the entry list or stepper, the page and Back.
#pragma once

#include <cstdint>
#include <vector>

#include "profile/bestiary.h"

namespace bm {

// A recorded button: a bestiary item with its argument, or Back (`back` set).
struct BestiaryHit {
    Rect rect;
    BestiaryItem item = BestiaryItem::Tab;
    int64_t argument = 0;
    bool back = false;
};

// Draws the bestiary screen of `menu` and returns its buttons in recording order.
std::vector<BestiaryHit> draw_bestiary_screen(Gfx& gfx, const MenuState& menu, const BestiaryView& view);

// The first entry the wide list shows: the current one is always shown, last when it lies beyond
// the first `rows`.
uint64_t bestiary_first_row(uint64_t count, uint64_t current, uint64_t rows);

// A click on a bestiary button; Back leaves for the title or the pause menu.
void apply_bestiary_hit(MenuState& menu, const BestiaryHit& hit);
// The wheel steps the entry only while it stays inside the tab.
void scroll_bestiary(MenuState& menu, int64_t step);

}  // namespace bm
