// hall_screen: the hall of the fallen and the achievements; so far its titled panel and a Back button.
#include "menu/hall_screen.h"

#include "base/lang.h"

namespace bm {

void draw_hall_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("menu.achievements"));
}

}  // namespace bm
