// bestiary_screen: the bestiary; so far its titled panel and a Back button.
#include "menu/bestiary_screen.h"

#include "base/lang.h"

namespace bm {

void draw_bestiary_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("menu.bestiary"));
}

}  // namespace bm
