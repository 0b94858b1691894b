// briefing_screen: a mission's briefing; so far its titled panel and a Back button.
#include "menu/briefing_screen.h"

#include "base/lang.h"

namespace bm {

void draw_briefing_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("menu.goals"));
}

}  // namespace bm
