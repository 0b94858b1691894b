// saves_screen: the cloud saves list; so far its titled panel and a Back button.
#include "menu/saves_screen.h"

#include "base/lang.h"

namespace bm {

void draw_saves_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("menu.load"));
}

}  // namespace bm
