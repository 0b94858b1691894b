// Each keep of a maker's unsaved campaign holds on its own: the editor's Close keeps what the
// editor's frames have not kept yet, and the game's end keeps the menu's campaign when the maker
// changed it after the editor closed. Each case is one the other keep cannot cover.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/kept_campaign.h"
#include "shell/kept_campaign.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/editor_pick.h"
#include "tests/support/held_dialog.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::DataFolder;
using test::FrameWindow;
using test::add_mission_card;
using test::open_campaign_editor;
using test::press_text;

// The missions of the campaign the store's record keeps now; 0 when it keeps nothing.
size_t kept_missions() {
    wait_for_writes(process_writer());
    std::ifstream in(store_folder() / file_name_for_key(kept_campaign_key), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().empty()) return 0;
    Result<CampaignDoc> kept = read_kept_campaign(text.str());
    EXPECT_TRUE(kept) << kept.error();
    return kept ? kept->missions.size() : 0;
}

// A change made just after the frames looked at the campaign, and Close pressed at once: ended by
// force then, with no keep at the end, the store holds the campaign as the editor left it.
TEST(CampaignKeeps, TheEditorsCloseKeepsWhatTheFramesHaveNotKeptYet) {
    FrameWindow w(DataFolder::English);
    open_campaign_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    const size_t first = w.state.editor->doc.missions.size();
    add_mission_card(w);
    // The frame whose look keeps the change: the next look is a whole period later.
    for (int i = 0; i < 2 * static_cast<int>(kept_campaign_period / 0.05) && kept_missions() != first + 1; ++i)
        w.step();
    ASSERT_EQ(kept_missions(), first + 1);
    add_mission_card(w);
    press_text(w, tr("ed.close"));
    ASSERT_FALSE(w.state.editor);
    ASSERT_EQ(w.state.menu.campaign.missions.size(), first + 2);
    EXPECT_EQ(kept_missions(), first + 2);
}

// The editor closed with nothing unsaved; a campaign file taken in on the campaign screen and a
// mission added there with its button. The game ends before the editor opens over it: the end
// keeps the menu's campaign.
TEST(CampaignKeeps, TheEndKeepsTheMenusCampaignChangedAfterTheEditorClosed) {
    test::HeldDialog dialog;
    FrameWindow w(DataFolder::English);
    open_campaign_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    press_text(w, tr("ed.close"));
    ASSERT_FALSE(w.state.editor);
    w.step();
    EXPECT_EQ(kept_missions(), 0u) << "nothing unsaved at Close";

    test::ask_for_campaign(w);
    if (testing::Test::HasFatalFailure()) return;
    w.drop_campaign(campaign_to_json(test::frost()));
    ASSERT_EQ(w.state.menu.campaign.name, "Frost");
    const size_t dropped = w.state.menu.campaign.missions.size();
    // The campaign screen's "Add mission", pressed where the last frame drew it.
    const MenuHit* add = w.hit_of(MenuItemTag::AddMission);
    ASSERT_NE(add, nullptr);
    click_menu(w.state, Vec2{add->x + add->w / 2, add->y + add->h / 2});
    ASSERT_EQ(w.state.menu.campaign.missions.size(), dropped + 1);
    ASSERT_FALSE(w.state.editor);

    keep_campaign_at_end(w.state, process_store());
    EXPECT_EQ(kept_missions(), dropped + 1);
}

}  // namespace
}  // namespace bm
