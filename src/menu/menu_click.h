// menu_click: a click on the menu resolved against the last drawn rectangles, and the clicked
// item's own effect; what it leaves to the main routine comes back as a menu action.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfx/geometry.h"
#include "menu/menu_action.h"
#include "menu/menu_state.h"
#include "model/settings.h"

namespace bm {

// The lists outside the menu state that items index: the account client's cloud saves and user
// names.
struct MenuLists {
    size_t saves = 0;
    std::span<const std::string> users;
};

// The drop-down takes the click alone when open; otherwise the pending selection is taken out,
// the first recorded rectangle containing the point (edges included) gives the item, and
// select-then-confirm items act on their second click. Changes the menu and the settings as the
// item says; returns the action left to the main routine.
MenuAction resolve_menu_click(MenuState& menu, Settings& settings, Vec2 point, const MenuLists& lists);

// The item's effect, the pending selection already taken out and handed over as `previous`.
MenuAction carry_out_menu_item(MenuState& menu, Settings& settings, const MenuItem& item, const MenuRect& rect,
                               const std::optional<MenuItem>& previous, const MenuLists& lists);

}  // namespace bm
