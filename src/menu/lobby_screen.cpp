// lobby_screen: the online lobby; so far its titled panel and a Back button.
#include "menu/lobby_screen.h"

#include "base/lang.h"

namespace bm {

void draw_lobby_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("net.title"));
}

}  // namespace bm
