// menu_navigation: Escape and Back between the screens, and the wheel on the screens' lists.
#pragma once

#include <cstdint>
#include <optional>

#include "menu/menu_state.h"

namespace bm {

// The screen that Back or Escape leads to from `screen` (none: the game view).
std::optional<MenuScreen> back_screen(const std::optional<MenuScreen>& screen);

// Closes the language drop-down, then goes back one screen.
void menu_back(MenuState& menu);

// One wheel event of `steps` rows: the open drop-down, else the current screen's list.
void menu_scroll(MenuState& menu, int32_t steps);

}  // namespace bm
