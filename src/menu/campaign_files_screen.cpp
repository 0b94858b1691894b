// campaign_files_screen: the campaign files; so far its titled panel and a Back button.
#include "menu/campaign_files_screen.h"

#include "base/lang.h"

namespace bm {

void draw_campaign_files_screen(MenuState& menu, const MenuUi& ui) {
    draw_titled_panel_with_back(menu, ui, tr("campaign.title"));
}

}  // namespace bm
