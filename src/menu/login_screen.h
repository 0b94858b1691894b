// login_screen: the account login; so far its titled panel and a Back button.
#pragma once

#include "menu/menu_widgets.h"

namespace bm {

void draw_login_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
