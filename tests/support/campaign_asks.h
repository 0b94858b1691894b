// campaign_asks: a small campaign file and the campaign screen's Open button, for the tests of
// campaign files taken in through the window.
#pragma once

#include <gtest/gtest.h>

#include "campaign/campaign_doc.h"
#include "menu/menu_action.h"
#include "shell/menu_actions.h"
#include "tests/support/frame_window.h"

namespace bm::test {

// A one-mission campaign named "Frost".
inline CampaignDoc frost() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Frost";
    add_mission(doc);
    return doc;
}

// What the campaign screen's Open button does: the screen asks for a campaign file.
inline void ask_for_campaign(FrameWindow& w) {
    MenuAction open;
    open.kind = MenuActionKind::OpenCampaign;
    carry_out_menu_action(w.state, open);
    ASSERT_TRUE(w.state.menu.campaign_file_requested);
}

}  // namespace bm::test
