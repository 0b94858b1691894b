// campaign_files_screen: the campaign files; so far its titled panel and a Back button.
#pragma once

#include "menu/menu_widgets.h"

namespace bm {

void draw_campaign_files_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
