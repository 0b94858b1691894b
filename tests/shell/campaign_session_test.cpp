// A campaign session played through the frames with no window: a built-in mission from the
// chooser, its briefing from the pause menu, campaign files dropped on the window and a test
// play with its story page.
#include <gtest/gtest.h>

#include "base/file_dialog.h"
#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "gfx/recording_gfx.h"
#include "shell/main_loop.h"
#include "../support/data_dir.h"

namespace bm {
namespace {

// A window of 1280 x 800 with the frames 50 ms apart, no sound and a fresh data folder.
struct Session {
    test::ScopedDataDir data;
    AppState state;
    RecordingGfx gfx;
    FrameInput input;
    double now = 0.0;

    Session() {
        state.hooks.start_audio_output = []() -> std::optional<AudioOutput> { return std::nullopt; };
        input.window_size = input.screen_size = {1280.0f, 800.0f};
        input.dpi_scale = 1.0f;
        input.frame_time = 0.05;
        step();
    }
    void step() {
        input.now = now;
        run_frame(state, input, gfx);
        now += 0.05;
        input.keys_pressed.clear();
        input.left = {};
        input.dropped.clear();
    }
    void key(KeyCode k) {
        input.keys_pressed = {k};
        step();
    }
    void drop(std::string text) {
        input.dropped = {DroppedFile{std::nullopt, std::move(text)}};
        step();
    }
    bool drawn(MenuItemTag tag) const {
        for (const MenuHit& hit : state.menu.hits)
            if (hit.item.tag == tag) return true;
        return false;
    }
    // Presses the centre of the last drawn rectangle of that item.
    void click(MenuItemTag tag, int32_t arg = 0, uint64_t index = 0) {
        for (const MenuHit& hit : state.menu.hits) {
            if (!menu_item_eq(hit.item, menu_item(tag, arg, index))) continue;
            const float f = interface_factor(state.ui);
            input.mouse = Vec2{(hit.x + hit.w / 2) / f, (hit.y + hit.h / 2) / f};
            input.left = {true, true, false};
            step();
            input.left = {false, false, true};
            step();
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
    // No dialog window opens in a test: one counts as open already.
    process_file_dialog().busy = true;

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
    EXPECT_FALSE(p.drawn(MenuItemTag::StartMission));
    p.click(MenuItemTag::Back);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));

    // To the title and the campaign files; a dropped campaign is taken once it was asked for.
    p.click(MenuItemTag::MainMenu);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, TitleScreen{}));
    p.click(MenuItemTag::CampaignEditor);
    p.click(MenuItemTag::OpenCampaign);
    EXPECT_TRUE(p.state.menu.campaign_file_requested);
    EXPECT_EQ(p.state.toast, tr("campaign.choose"));
    p.drop(campaign_to_json(two_missions()));
    EXPECT_FALSE(p.state.menu.campaign_file_requested);
    EXPECT_EQ(p.state.menu.campaign, two_missions());
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, CampaignFilesScreen{}));
    EXPECT_EQ(p.state.toast, tr_args("campaign.loaded", {"Frost"}));

    p.click(MenuItemTag::SelectMission, 0, 1);
    EXPECT_EQ(p.state.menu.selected_mission, 1u);
    p.click(MenuItemTag::TestMission);
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, StoryPageScreen{}));
    EXPECT_EQ(p.state.menu.story_title, "Thin Ice");
    ASSERT_TRUE(p.state.game.mission.has_value());
    EXPECT_EQ(p.state.game.mission->index, 1u);
    EXPECT_EQ(p.state.played_mission, std::optional<uint64_t>(1));
    const uint64_t tick = p.state.game.tick;
    p.step();
    EXPECT_EQ(p.state.game.tick, tick);  // the page holds the match
    p.click(MenuItemTag::Resume);
    EXPECT_FALSE(p.state.menu.screen.has_value());
    p.step();
    EXPECT_GT(p.state.game.tick, tick);

    // A broken file while a campaign is awaited: its error, nothing else.
    p.key(key_escape);
    p.click(MenuItemTag::MainMenu);
    p.click(MenuItemTag::CampaignEditor);
    p.click(MenuItemTag::OpenCampaign);
    p.drop("{ \"name\": [1, }");
    EXPECT_FALSE(p.state.menu.campaign_file_requested);
    EXPECT_EQ(p.state.menu.campaign, two_missions());
    EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, CampaignFilesScreen{}));
    ASSERT_TRUE(p.state.toast.has_value());
    EXPECT_EQ(p.state.toast->rfind(tr_args("campaign.invalid", {"invalid campaign file: "}), 0), 0u) << *p.state.toast;
    EXPECT_NE(p.state.toast->find(" at line 1 column "), std::string::npos) << *p.state.toast;

    // Without the request a dropped file is read as a saved game.
    p.drop(campaign_to_json(two_missions()));
    EXPECT_NE(p.state.toast, tr_args("campaign.loaded", {"Frost"}));
    process_file_dialog().busy = false;
}

}  // namespace
}  // namespace bm
