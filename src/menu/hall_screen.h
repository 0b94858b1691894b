// hall_screen: the hall of the fallen and the achievements; so far its titled panel and a Back button.
#pragma once

#include "menu/menu_widgets.h"

namespace bm {

void draw_hall_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
