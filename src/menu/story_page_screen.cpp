// story_page_screen: the story of a mission just entered; so far its titled panel and a Back button.
#include "menu/story_page_screen.h"

#include "base/lang.h"

namespace bm {

void draw_story_page_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, menu.story_title);
}

}  // namespace bm
