// The campaign files screen's actions, a campaign file taken in and the pending story page.
#include "shell/campaign_screen_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/data_dir.h"
#include "../support/raised_toast.h"
#include "base/data_folder.h"
#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/campaign_doc.h"
#include "campaign/campaign_reading.h"
#include "campaign/campaign_saving.h"
#include "save/save_file.h"
#include "shell/saved_games.h"

namespace bm {
namespace {

// A new document starts with no missions, as the counts in the deletion test show, so the two
// added here are all it holds and sit at indexes 0 and 1.
CampaignDoc two_missions() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Frost";
    add_mission(doc);
    add_mission(doc);
    // Only the second mission gets a story. The first stays without one, which
    // AMissionWithoutAStoryOpensNoPage relies on.
    doc.missions[1].story = "The ice cracks.\nRun.";
    return doc;
}

// The clock stands at 12.5 rather than zero, so a toast stamped with that time shows that the
// action took it from the state.
AppState at_campaign_files(CampaignDoc doc) {
    AppState state;
    state.now = 12.5;
    state.menu.screen = CampaignFilesScreen{};
    state.menu.campaign = std::move(doc);
    return state;
}

// Only the kind is set. The mission acted on comes from menu.selected_mission, which each test
// sets before the call.
MenuAction action_of(MenuActionKind kind) {
    MenuAction a;
    a.kind = kind;
    return a;
}

TEST(CampaignActions, NewAndAddMissionSelectAndCount) {
    AppState state = at_campaign_files(two_missions());
    // Another screen and a selection of 1 come first, so the campaign files screen and selection 0
    // seen afterwards are the action's doing.
    state.menu.screen = TitleScreen{};
    state.menu.selected_mission = 1;
    ASSERT_TRUE(carry_out_campaign_action(state, action_of(MenuActionKind::NewCampaign)));
    // new_campaign_doc() has no missions, so this one was added by the action itself.
    EXPECT_EQ(state.menu.campaign.missions.size(), 1u);
    EXPECT_EQ(state.menu.campaign.name, new_campaign_doc().name);
    EXPECT_EQ(state.menu.selected_mission, 0u);
    EXPECT_TRUE(menu_screen_eq(state.menu.screen, CampaignFilesScreen{}));
    EXPECT_EQ(state.toasts.text, tr("campaign.new"));
    EXPECT_EQ(state.toasts.time, 12.5);

    state.menu.screen = TitleScreen{};
    carry_out_campaign_action(state, action_of(MenuActionKind::AddMission));
    EXPECT_EQ(state.menu.campaign.missions.size(), 2u);
    // The selection moves to the mission just added: two missions, so index 1.
    EXPECT_EQ(state.menu.selected_mission, 1u);
    EXPECT_TRUE(menu_screen_eq(state.menu.screen, CampaignFilesScreen{}));
    // The count waits until "New campaign" has had its time.
    EXPECT_EQ(state.toasts.text, tr("campaign.new"));
    EXPECT_EQ(test::newest_toast(state.toasts), tr_args("campaign.missions", {"2"}));
}

// Each row builds its own state, deletes once and compares. Deleting the mission being played must
// also drop the campaign, progress and next mission kept with it, while deleting another leaves
// the played campaign in place.
TEST(CampaignActions, DeletionClampsTheSelectionAndDropsThePlayedMission) {
    struct Case {
        size_t missions;
        uint64_t selected;
        std::optional<uint64_t> played;
        size_t left;
        uint64_t selected_after;
        // Counts only where `played` has a value, since the checks below combine the two; in rows
        // without a played mission it has no effect.
        bool played_kept;
    };
    // In the second row three missions lose index 2, so two are left and selection 2 is clamped to
    // 1, the new last index. In the third, index 1 goes and selection 1 still names a mission, so
    // it stays.
    const Case cases[] = {
        {1, 0, std::nullopt, 0, 0, true},  // the only mission: the count is 0 and the selection stays 0
        {3, 2, 2, 2, 1, false},           // the last one, being played
        {3, 1, 2, 2, 1, true},            // another mission is played
        {2, 5, std::nullopt, 2, 5, true}, // past the list: nothing, not even a toast
    };
    for (const Case& c : cases) {
        CampaignDoc doc = new_campaign_doc();
        for (size_t i = 0; i < c.missions; ++i) add_mission(doc);
        AppState state = at_campaign_files(doc);
        state.menu.selected_mission = c.selected;
        state.played_mission = c.played;
        if (c.played) {
            state.played_campaign = doc;
            state.played_progress = new_coop_progress(doc.missions.size(), 0.0);
            // Set as found, so that its clearing shows when the played mission is dropped.
            state.next_mission = NextMission{true, 1};
        }
        carry_out_campaign_action(state, action_of(MenuActionKind::DeleteMission));
        EXPECT_EQ(state.menu.campaign.missions.size(), c.left) << c.missions << " " << c.selected;
        EXPECT_EQ(state.menu.selected_mission, c.selected_after);
        EXPECT_EQ(state.played_mission.has_value(), c.played.has_value() && c.played_kept);
        EXPECT_EQ(state.played_campaign.has_value(), c.played.has_value() && c.played_kept);
        if (c.played && !c.played_kept) {
            EXPECT_FALSE(state.played_progress.has_value());
            EXPECT_FALSE(state.next_mission.found);
        }
        // A count toast belongs to a real deletion. With selection 5 in a list of two, the number
        // left equals the number before and no toast may appear.
        if (c.left < c.missions)
            EXPECT_EQ(state.toasts.text, tr_args("campaign.missions", {std::to_string(c.left)}));
        else
            EXPECT_FALSE(state.toasts.text.has_value());
    }
}

// The selected mission is sound and the flaws are in the other one, so the refusal shows that the
// whole campaign is checked before play, not just the mission to be started.
TEST(CampaignActions, TestPlayIsRefusedForAProblemInAnyMission) {
    CampaignDoc doc = two_missions();
    doc.missions[1].goals = {"Dance"};
    doc.missions[1].title = "";
    AppState state = at_campaign_files(doc);
    state.menu.selected_mission = 0;
    const Game before = state.game;
    carry_out_campaign_action(state, action_of(MenuActionKind::TestMission));
    // Both problems come in one toast, joined by a bar, the missing title ahead of the goal
    // although the goal was spoilt first.
    EXPECT_EQ(state.toasts.text, tr_args("campaign.invalid", {"mission m02 has no title | mission m02 has an unknown goal: Dance"}));
    EXPECT_TRUE(menu_screen_eq(state.menu.screen, CampaignFilesScreen{}));
    EXPECT_FALSE(state.played_campaign.has_value());
    EXPECT_FALSE(state.pending_story.has_value());
    EXPECT_EQ(state.game.tick, before.tick);
}

TEST(CampaignActions, TestPlayStartsTheSelectedMissionWithItsStory) {
    AppState state = at_campaign_files(two_missions());
    state.menu.selected_mission = 1;
    // Leftovers of an earlier match: each is given a value that a fresh start must clear, so a
    // reset that was missed would show below.
    state.hud.help_shown = true;
    state.autosave_long_timer = 50.0f;
    state.game.all_allied = true;
    state.coop_team_setup = state.mission_end_done = true;
    // This one is carried over, not cleared: the new game takes its hints from the settings.
    state.settings.hints = false;
    carry_out_campaign_action(state, action_of(MenuActionKind::TestMission));
    ASSERT_TRUE(state.game.mission.has_value());
    EXPECT_EQ(state.game.mission->index, 1u);
    EXPECT_FALSE(state.game.demo);
    EXPECT_FALSE(state.menu.screen.has_value());
    EXPECT_FALSE(state.hud.help_shown);
    EXPECT_EQ(state.autosave_long_timer, 0.0f);
    EXPECT_FALSE(state.game.all_allied || state.coop_team_setup || state.mission_end_done);
    EXPECT_FALSE(state.game.hints_on);
    EXPECT_EQ(state.played_campaign, state.menu.campaign);
    ASSERT_TRUE(state.played_progress.has_value());
    // Progress has one entry for each mission of the campaign, not just for the one played.
    EXPECT_EQ(state.played_progress->done.size(), 2u);
    EXPECT_EQ(state.played_mission, std::optional<uint64_t>(1));
    // The story is only put aside here; the menu screen is still empty until show_pending_story
    // opens the page. The title is the one add_mission gave.
    EXPECT_EQ(state.pending_story, (StoryPage{"Mission 2", "The ice cracks.\nRun."}));

    // The next frame start shows it from the top.
    state.menu.scroll = 40;
    // Moves the pending page into the menu, returns the scroll from 40 to 0 and empties the
    // pending slot, so the same page is not opened twice.
    show_pending_story(state);
    EXPECT_TRUE(menu_screen_eq(state.menu.screen, StoryPageScreen{}));
    EXPECT_EQ(state.menu.story_title, "Mission 2");
    EXPECT_EQ(state.menu.story_text, "The ice cracks.\nRun.");
    EXPECT_EQ(state.menu.scroll, 0u);
    EXPECT_FALSE(state.pending_story.has_value());
    // Nothing pending: nothing changes.
    state.menu.screen.reset();
    show_pending_story(state);
    EXPECT_FALSE(state.menu.screen.has_value());
}

TEST(CampaignActions, AMissionWithoutAStoryOpensNoPage) {
    AppState state = at_campaign_files(two_missions());
    state.menu.selected_mission = 0;
    carry_out_campaign_action(state, action_of(MenuActionKind::TestMission));
    EXPECT_TRUE(state.played_mission.has_value());
    EXPECT_FALSE(state.pending_story.has_value());
}

// Reads in binary, so the comparison is byte for byte. A file that cannot be opened gives an empty
// string.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(CampaignActions, SaveWritesTheFileUnderItsNameAndToastsThePathOrWhyItFailed) {
    test::ScopedDataDir dir;
    CampaignDoc doc = two_missions();
    // Of this name only the first character reaches the file name; the space and the exclamation
    // mark are dropped, while the document inside keeps the full name.
    doc.name = "¿ !";
    AppState state = at_campaign_files(doc);
    // The file is the writer's; its outcome is told in the frame after it is known.
    const auto save = [&] {
        carry_out_campaign_action(state, action_of(MenuActionKind::SaveCampaign));
        // The action only hands the file over. Without this wait the report could run before the
        // outcome is known and raise no toast.
        wait_for_writes(process_writer());
        report_finished_saves(state, process_writer());
    };
    save();
    EXPECT_EQ(state.toasts.text, tr_args("campaign.saved", {(data_dir() / "saves" / "\xC2\xBF.bmcamp").string()}));
    EXPECT_EQ(file_text(data_dir() / "saves" / "\xC2\xBF.bmcamp"), campaign_to_json(doc));

    // A file where the saves folder should be: the write fails, and the toast says so and why.
    std::filesystem::remove_all(data_dir() / "saves");
    // A plain file now has the folder's name, so a path leading through it fails with ENOTDIR, the
    // reason expected in the toast.
    std::ofstream(data_dir() / "saves") << "in the way";
    // A toast still showing would make the next one wait behind it, and the failure would not be
    // in `text`.
    state.toasts.text.reset();
    state.menu.campaign.name = "Frost";
    testing::internal::CaptureStderr();
    save();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.toasts.text, "Could not save " + (data_dir() / "saves" / "Frost.bmcamp").string() + ": " + reason_text(ENOTDIR));
}

TEST(CampaignActions, OpenAsksForAFileAndThePromptsChangeNothing) {
    AppState state = at_campaign_files(two_missions());
    {
        // An open dialog: no second one starts.
        struct DialogHeld {
            // The dialog is shared by the whole process, so the destructor frees it again for the
            // tests that follow.
            DialogHeld() { process_file_dialog().busy = true; }
            ~DialogHeld() { process_file_dialog().busy = false; }
        } held;
        carry_out_campaign_action(state, action_of(MenuActionKind::OpenCampaign));
    }
    EXPECT_TRUE(state.menu.campaign_file_requested);
    EXPECT_EQ(state.toasts.text, tr("campaign.choose"));

    const MenuState before = state.menu;
    for (MenuActionKind kind : {MenuActionKind::CampaignNamePrompt, MenuActionKind::MissionTitlePrompt,
                                MenuActionKind::MissionGoalsPrompt, MenuActionKind::MissionNextPrompt,
                                MenuActionKind::MissionBranchesPrompt, MenuActionKind::MissionScriptPrompt}) {
        // True means the action was recognised as a campaign one, even though the document and
        // screen stay as they were. NewGame below gets false.
        EXPECT_TRUE(carry_out_campaign_action(state, action_of(kind)));
        EXPECT_EQ(state.menu.campaign, before.campaign);
        EXPECT_TRUE(menu_screen_eq(state.menu.screen, before.screen));
    }
    EXPECT_FALSE(carry_out_campaign_action(state, action_of(MenuActionKind::NewGame)));
}

TEST(CampaignActions, CampaignFilesTakenIn) {
    const CampaignDoc good = two_missions();
    CampaignDoc flawed = two_missions();
    // Still readable as a campaign, but refused by the check of its contents, unlike the cut-off
    // JSON two rows on.
    flawed.missions[0].title = "";
    Game saved;
    struct Case {
        std::string bytes;
        bool taken;
        // Left empty where only the start of the message is checked.
        std::string toast;
    };
    const Case cases[] = {
        {campaign_to_json(good), true, tr_args("campaign.loaded", {"Frost"})},
        {campaign_to_json(flawed), false, tr_args("campaign.invalid", {"mission m01 has no title"})},
        {"{\n  \"name\": ", false, ""},
        {write_save(saved), false, ""},  // a saved game is no campaign
    };
    for (const Case& c : cases) {
        test::ScopedDataDir data;
        AppState state;
        state.now = 3.0;
        state.menu.screen = TitleScreen{};
        state.menu.selected_mission = 4;
        add_mission(state.menu.campaign);
        // A campaign with nothing unsaved, which a file taken in may replace.
        mark_campaign_clean(state.menu.campaign);
        const CampaignDoc before = state.menu.campaign;
        take_campaign_file(state, c.bytes);
        EXPECT_FALSE(state.toasts.text.has_value());  // the file is read on the reader's thread
        wait_campaign_reading(state.campaign_reading);
        // The result reaches the state only in this step, after the reader has finished. Before it
        // the menu is untouched and no toast is up.
        settle_campaign_reading(state);
        ASSERT_TRUE(state.toasts.text.has_value());
        EXPECT_EQ(state.toasts.time, 3.0);
        if (c.taken) {
            EXPECT_EQ(state.menu.campaign, good);
            EXPECT_EQ(state.menu.selected_mission, 0u);
            EXPECT_TRUE(menu_screen_eq(state.menu.screen, CampaignFilesScreen{}));
        } else {
            EXPECT_EQ(state.menu.campaign, before);
            EXPECT_EQ(state.menu.selected_mission, 4u);
            EXPECT_TRUE(menu_screen_eq(state.menu.screen, TitleScreen{}));
            // A search from position 0 backwards can match only at the very start, so 0 means the
            // toast begins with the fixed words of the refusal.
            EXPECT_EQ(state.toasts.text->rfind(tr_args("campaign.invalid", {""}), 0), 0u) << *state.toasts.text;
        }
        if (!c.toast.empty()) {
            EXPECT_EQ(state.toasts.text, c.toast);
        }
    }
    AppState state;
    take_campaign_file(state, "{\n  \"name\": ");
    wait_campaign_reading(state.campaign_reading);
    settle_campaign_reading(state);
    ASSERT_TRUE(state.toasts.text.has_value());
    EXPECT_EQ(*state.toasts.text, tr_args("campaign.invalid", {tr_args("file.not_json", {"2", "10"})}));
}

}  // namespace
}  // namespace bm
