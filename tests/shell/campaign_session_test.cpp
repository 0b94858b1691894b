// A campaign session played through the frames with no window: a built-in mission from the
// chooser, its briefing from the pause menu, campaign files dropped on the window and a test
// play with its story page.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "gfx/recording_gfx.h"
#include "save/save_file.h"
#include "shell/main_loop.h"
#include "shell/menu_actions.h"
#include "shell/team_start.h"
#include "tests/support/frame_window.h"

namespace bm {
namespace {

// A window of 1280 x 800 with the frames 50 ms apart, no sound and a fresh data folder.
struct Session : test::FrameWindow {
    Session() : FrameWindow(test::DataFolder::English) {}
    void click(MenuItemTag tag, int32_t arg = 0, uint64_t index = 0) { FrameWindow::click(tag, arg, index); }
    // Resolves a press at the centre of the last drawn rectangle of that item, between frames.
    void press(MenuItemTag tag, int32_t arg = 0, uint64_t index = 0) {
        if (const MenuHit* hit = hit_of(menu_item(tag, arg, index))) {
            click_menu(state, Vec2{hit->x + hit->w / 2, hit->y + hit->h / 2});
            return;
        }
        ADD_FAILURE() << "no menu item " << static_cast<int>(tag) << " drawn";
    }
};

CampaignDoc two_missions() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Frost";
    add_mission(doc);
    add_mission(doc);
    doc.missions[1].title = "Thin Ice";
    doc.missions[1].story = "The ice cracks.\nRun.";
    return doc;
}

TEST(CampaignSession, ABuiltinMissionItsBriefingDroppedCampaignsAndATestPlay) {
    Session p;
    MenuAction open_campaign;
    open_campaign.kind = MenuActionKind::OpenCampaign;
    // No dialog window opens in a test: one counts as open already.
    struct DialogHeld {
        DialogHeld() { process_file_dialog().busy = true; }
        ~DialogHeld() { process_file_dialog().busy = false; }
    } held;

    p.click(MenuItemTag::Campaign);
    p.click(MenuItemTag::CampaignMission, 0, 0);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{false, 0}));
    p.click(MenuItemTag::StartMission);
    ASSERT_TRUE(p.state.game.mission.has_value());
    EXPECT_EQ(p.state.game.mission->index, 0u);
    EXPECT_FALSE(p.state.menu.screen.has_value());
    EXPECT_FALSE(p.state.hud.help_shown);
    p.step();  // a built-in mission has its briefing, never a story page
    EXPECT_FALSE(p.state.menu.screen.has_value());

    p.key(key_escape);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
    p.click(MenuItemTag::Briefing);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{true, 0}));
    EXPECT_FALSE(p.shows(MenuItemTag::StartMission));
    p.click(MenuItemTag::Back);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));

    // To the title; a campaign file dropped once the campaign screen asked for one opens that
    // screen in the frame that applies its read. The campaign editor has the window from the next
    // frame, so the screen's buttons are pressed on what that frame recorded.
    p.click(MenuItemTag::MainMenu);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, TitleScreen{}));
    carry_out_menu_action(p.state, open_campaign);
    EXPECT_TRUE(p.state.menu.campaign_file_requested);
    EXPECT_EQ(p.state.toasts.text, tr("campaign.choose"));
    p.drop_campaign(campaign_to_json(two_missions()));
    EXPECT_FALSE(p.state.menu.campaign_file_requested);
    EXPECT_EQ(p.state.menu.campaign, two_missions());
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, CampaignFilesScreen{}));
    EXPECT_EQ(p.state.toasts.text, tr_args("campaign.loaded", {"Frost"}));
    EXPECT_TRUE(p.shows(MenuItemTag::TestMission));

    p.press(MenuItemTag::SelectMission, 0, 1);
    EXPECT_EQ(p.state.menu.selected_mission, 1u);
    p.press(MenuItemTag::TestMission);
    ASSERT_TRUE(p.state.game.mission.has_value());
    EXPECT_EQ(p.state.game.mission->index, 1u);
    EXPECT_EQ(p.state.played_mission, std::optional<uint64_t>(1));
    EXPECT_FALSE(p.state.menu.screen.has_value());
    p.step();
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, StoryPageScreen{}));
    EXPECT_EQ(p.state.menu.story_title, "Thin Ice");
    EXPECT_EQ(p.state.menu.story_text, "The ice cracks.\nRun.");
    const uint64_t tick = p.state.game.tick;
    p.step();
    EXPECT_EQ(p.state.game.tick, tick);  // the page holds the match
    p.click(MenuItemTag::Resume);
    EXPECT_FALSE(p.state.menu.screen.has_value());
    p.step();
    EXPECT_GT(p.state.game.tick, tick);

    // A broken file while a campaign is awaited: its error, nothing else.
    p.key(key_escape);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
    carry_out_menu_action(p.state, open_campaign);
    p.drop_campaign("{ \"name\": [1, }");
    EXPECT_FALSE(p.state.menu.campaign_file_requested);
    EXPECT_EQ(p.state.menu.campaign, two_missions());
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
    EXPECT_EQ(p.toast(), tr_args("campaign.invalid", {tr_args("file.not_json", {"1", "15"})}));

    // Without the request a dropped file is read as a saved game: a campaign lacks what a saved
    // game holds, which its reader misses at the campaign's closing brace.
    const std::string campaign = campaign_to_json(two_missions());
    p.drop(campaign);
    const std::string last_line = std::to_string(std::count(campaign.begin(), campaign.end(), '\n') + 1);
    EXPECT_EQ(p.toast(), tr("save.err_invalid") + " " + tr_args("save.bad_value", {last_line, "1"}));
}

// The tutorial started and then left, by Main menu or by "back" after losing it, is no part of
// the built-in campaign: mission 1 started from the chooser is stored when won, and "continue"
// leads on to mission 2.
TEST(CampaignSession, ABuiltinMissionAfterTheTutorialIsStoredAndLeadsOn) {
    struct Case {
        const char* name;
        void (*leave)(Session&);
    };
    const Case cases[] = {
        {"main menu",
         [](Session& p) {
             p.key(key_escape);
             ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
             p.click(MenuItemTag::MainMenu);
             ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, TitleScreen{}));
             p.click(MenuItemTag::Campaign);
         }},
        {"lost and back",
         [](Session& p) {
             p.state.game.state = 2;
             p.until_end_screen();
             p.click_end(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session p;
        p.click(MenuItemTag::Tutorial);
        ASSERT_TRUE(p.state.tutorial_run);
        if (menu_screen_eq(p.state.menu.screen, StoryPageScreen{})) p.click(MenuItemTag::Resume);
        ASSERT_FALSE(p.state.menu.screen.has_value());
        c.leave(p);
        ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, CampaignChooserScreen{}));

        p.click(MenuItemTag::CampaignMission, 0, 0);
        p.click(MenuItemTag::StartMission);
        ASSERT_TRUE(p.state.game.mission.has_value());
        EXPECT_EQ(p.state.game.mission->index, 0u);
        EXPECT_FALSE(p.state.tutorial_run);
        EXPECT_FALSE(p.state.played_campaign.has_value());
        p.state.game.shards_taken = p.state.game.mission->shards;  // the goal met
        p.until_end_screen();
        EXPECT_EQ(p.state.game.state, 1);

        const Progress stored = load_campaign_progress(process_store());
        ASSERT_FALSE(stored.done.empty());
        EXPECT_TRUE(stored.done[0]);
        p.click_end(1);
        EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{false, 1}));
    }
}


// Goals over the pause menu opens the briefing of the mission being played from its own
// document: the tutorial's, a co-op run's, and the built-in one for a built-in mission.
TEST(CampaignSession, GoalsBriefTheMissionBeingPlayed) {
    Session p;
    const auto open_goals = [&p] {
        p.key(key_escape);
        ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
        p.click(MenuItemTag::Briefing);
    };

    p.click(MenuItemTag::Tutorial);
    if (menu_screen_eq(p.state.menu.screen, StoryPageScreen{})) p.click(MenuItemTag::Resume);
    open_goals();
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{true, 0}));
    ASSERT_TRUE(p.state.menu.pause_briefing.has_value());
    const MissionDoc& tutorial = p.state.played_campaign->missions[0];
    EXPECT_EQ(p.state.menu.pause_briefing->title, tutorial.title);
    EXPECT_EQ(p.state.menu.pause_briefing->goals, tutorial.goals);
    p.click(MenuItemTag::Back);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
    p.click(MenuItemTag::MainMenu);

    // A co-op run of a campaign file, started on this machine.
    CampaignDoc doc = two_missions();
    for (MissionDoc& m : doc.missions) {
        m.size = {80, 80};
        m.goals = {"Loot(500)"};
    }
    doc.missions[1].time_limit = 600.0f;
    ASSERT_TRUE(start_campaign_mission(p.state, doc, 1, true, 5, {}));
    p.step();
    if (menu_screen_eq(p.state.menu.screen, StoryPageScreen{})) p.click(MenuItemTag::Resume);
    open_goals();
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{true, 1}));
    ASSERT_TRUE(p.state.menu.pause_briefing.has_value());
    EXPECT_EQ(*p.state.menu.pause_briefing, (DocBriefing{1, "Thin Ice", doc.missions[1].story, {"Loot(500)"}, 600.0f}));
    p.click(MenuItemTag::Back);
    const std::string saved_run = write_save(p.state.game);
    p.click(MenuItemTag::MainMenu);

    // Its saved game loaded later has no document: Goals gives the goals it runs with, never the
    // built-in mission 2.
    p.drop(saved_run);
    ASSERT_TRUE(p.state.game.mission.has_value());
    open_goals();
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{true, 1}));
    ASSERT_TRUE(p.state.menu.pause_briefing.has_value());
    EXPECT_EQ(*p.state.menu.pause_briefing, (DocBriefing{1, tr("menu.goals"), "", {"Loot(500)"}, 600.0f}));
    p.click(MenuItemTag::Back);
    p.click(MenuItemTag::MainMenu);

    // Built-in mission 1 from the chooser.
    p.click(MenuItemTag::Campaign);
    p.click(MenuItemTag::CampaignMission, 0, 0);
    p.click(MenuItemTag::StartMission);
    open_goals();
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{true, 0}));
    EXPECT_FALSE(p.state.menu.pause_briefing.has_value());
    // ...and the same once its saved game is loaded again.
    p.click(MenuItemTag::Back);
    const std::string saved_builtin = write_save(p.state.game);
    p.click(MenuItemTag::MainMenu);
    p.drop(saved_builtin);
    open_goals();
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{true, 0}));
    EXPECT_FALSE(p.state.menu.pause_briefing.has_value());
}

}  // namespace
}  // namespace bm
