// login_screen: the account login; so far its titled panel and a Back button.
#include "menu/login_screen.h"

#include "base/lang.h"

namespace bm {

void draw_login_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("login.title"));
}

}  // namespace bm
