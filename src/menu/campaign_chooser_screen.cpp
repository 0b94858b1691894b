// campaign_chooser_screen: the built-in campaign's mission choice; so far its titled panel and a Back button.
#include "menu/campaign_chooser_screen.h"

#include "base/lang.h"

namespace bm {

void draw_campaign_chooser_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("camp.title"));
}

}  // namespace bm
