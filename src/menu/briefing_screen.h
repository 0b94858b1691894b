// briefing_screen: a mission's briefing; so far its titled panel and a Back button.
#pragma once

#include "menu/menu_widgets.h"

namespace bm {

void draw_briefing_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
