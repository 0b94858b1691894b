// title_screen: the screen the game starts on, over the turning demo world.
#pragma once

#include <optional>
#include <string>

#include "menu/menu_widgets.h"

namespace bm {

// The gold name with its shadow, the subtitle, the buttons (two columns on a short screen), the
// hint, the version line and the corner language chooser. `account_user` names the logged-in
// user while the account service is reachable; the account button shows only then.
void draw_title_screen(MenuState& menu, const MenuUi& ui, const std::optional<std::string>& account_user);

// Where the title's name starts: 12 S cells across, 16 S rows down.
Vec2 title_name_origin(const MenuUi& ui);

}  // namespace bm
