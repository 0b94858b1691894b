// story_page_screen: the story of a mission just entered; so far its titled panel and a Back button.
#pragma once

#include "menu/menu_widgets.h"

namespace bm {

void draw_story_page_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
