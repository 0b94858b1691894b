// campaign_chooser_screen: the built-in campaign's mission choice; so far its titled panel and a Back button.
#pragma once

#include "menu/menu_widgets.h"

namespace bm {

void draw_campaign_chooser_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
