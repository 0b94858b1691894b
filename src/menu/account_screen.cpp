// account_screen: the account; so far its titled panel and a Back button.
#include "menu/account_screen.h"

#include "base/lang.h"

namespace bm {

void draw_account_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr_args("account.title", {""}));
}

}  // namespace bm
