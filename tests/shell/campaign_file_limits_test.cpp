// Campaign files taken in where a player takes them in the running frame: dropped while the
// campaign screen asks for one, dropped too large to be read at all, and picked in the editor's
// file dialog; beyond the limits, read off the frame's thread, and replaced by a newer file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/store.h"
#include "campaign/campaign_limits.h"
#include "campaign/campaign_reading.h"
#include "shell/menu_actions.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/raised_toast.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::ask_for_campaign;
using test::frost;

// A file picked in the editor's Open dialog: one too large to read, or one holding `bytes`.
void pick(test::FrameWindow& w, test::HeldDialog& dialog, std::string bytes, bool too_large) {
    test::open_file_in_editor(w);
    if (too_large) dialog.pick_too_large();
    else dialog.pick(std::move(bytes));
}

// The campaign dropped on the menu's request, and the editor opened on it; the file dialog the
// request opened is closed unused.
void open_editor_on_frost(test::FrameWindow& w, test::HeldDialog& dialog) {
    ask_for_campaign(w);
    w.drop_campaign(campaign_to_json(frost()));
    dialog.cancel();
    w.step();
}

TEST(CampaignFileLimits, DroppedFilesBeyondALimitAreRefusedNamingItAndTheMenuKeepsItsCampaign) {
    test::HeldDialog held;
    test::FrameWindow w(test::DataFolder::English);
    CampaignDoc many = frost();
    while (many.missions.size() <= max_campaign_missions) add_mission(many);
    CampaignDoc long_story = frost();
    long_story.missions[0].story = std::string(max_campaign_text_chars + 1, 's');
    const std::string json = campaign_to_json(frost());
    struct Case {
        const char* name;
        std::string bytes;
        std::string fault;
    };
    const Case cases[] = {
        {"one byte over the size", json + std::string(max_campaign_file_bytes + 1 - json.size(), '\n'),
         campaign_too_large_text()},
        {"a mission too many", campaign_to_json(many),
         tr_args("campaign.too_many_missions", {std::to_string(max_campaign_missions)})},
        {"a story too long", campaign_to_json(long_story),
         tr_args("campaign.text_too_long", {std::to_string(max_campaign_text_chars)})},
    };
    const CampaignDoc before = w.state.menu.campaign;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ask_for_campaign(w);
        w.drop_campaign(c.bytes);
        EXPECT_FALSE(w.state.menu.campaign_file_requested);
        EXPECT_EQ(w.toast(), tr_args("campaign.invalid", {c.fault}));
        EXPECT_EQ(w.state.menu.campaign, before);
        EXPECT_FALSE(w.state.editor);
    }

    // The same file within the limits opens the campaign screen, and from it the editor.
    ask_for_campaign(w);
    w.drop_campaign(json);
    EXPECT_EQ(w.state.menu.campaign, frost());
    EXPECT_EQ(w.toast(), tr_args("campaign.loaded", {"Frost"}));
    w.step();
    EXPECT_TRUE(w.state.editor);
}

TEST(CampaignFileLimits, AFileDroppedTooLargeToReadSaysTooLargeNotAParseFault) {
    test::HeldDialog held;
    test::FrameWindow w(test::DataFolder::English);
    const fs::path large = fs::path(data_dir()) / "huge.bmcamp";
    std::ofstream(large, std::ios::binary) << "{";
    fs::resize_file(large, max_read_bytes + 1);
    // As the window hands it over: its path, and no contents for a file it would not read.
    ASSERT_FALSE(read_whole_file(large));
    ask_for_campaign(w);
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_campaign();
    EXPECT_EQ(w.toast(), tr_args("campaign.invalid", {campaign_too_large_text()}));
    EXPECT_NE(w.toast().find("too large"), std::string::npos) << w.toast();
    EXPECT_EQ(w.toast().find("EOF"), std::string::npos) << w.toast();

    // A file that cannot be read for another reason says why.
    ask_for_campaign(w);
    const fs::path missing = fs::path(data_dir()) / "missing.bmcamp";
    w.input.dropped = {DroppedFile{missing.string(), std::nullopt}};
    w.step();
    w.settle_campaign();
    EXPECT_EQ(w.toast(), tr_args("campaign.invalid", {unreadable_text(FileUnreadable{missing, ENOENT})})) << w.toast();
}

TEST(CampaignFileLimits, TheEditorRefusesAPickedFileBeyondALimitAndKeepsItsDocument) {
    test::HeldDialog held;
    test::FrameWindow w(test::DataFolder::English);
    open_editor_on_frost(w, held);
    ASSERT_TRUE(w.state.editor);
    const std::string json = campaign_to_json(frost());
    CampaignDoc listed = frost();
    listed.missions[0].goals.assign(max_list_entries + 1, "KillAll");
    struct Case {
        const char* name;
        std::string bytes;
        bool too_large;
        std::string toast;
    };
    const Case cases[] = {
        {"too large to read", "", true, campaign_too_large_text()},
        {"one byte over the size", json + std::string(max_campaign_file_bytes + 1 - json.size(), ' '), false,
         campaign_too_large_text()},
        {"a list too long", campaign_to_json(listed), false,
         tr_args("campaign.list_too_long", {std::to_string(max_list_entries)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.state.editor->doc.name = "Kept";
        pick(w, held, c.bytes, c.too_large);
        w.step();
        w.settle_campaign();
        ASSERT_TRUE(w.state.editor);
        EXPECT_EQ(test::newest_toast(w.state.toasts), tr_args("campaign.invalid", {c.toast}));
        EXPECT_EQ(w.state.editor->doc.name, "Kept");
    }
    pick(w, held, json, false);
    w.step();
    w.settle_campaign();
    ASSERT_TRUE(w.state.editor);
    EXPECT_EQ(w.state.editor->doc.name, "Frost");
    EXPECT_EQ(test::newest_toast(w.state.toasts), tr("ed.loaded"));
}

CampaignDoc named(const char* name) {
    CampaignDoc doc = frost();
    doc.name = name;
    return doc;
}

// The frame that takes a file in only starts its read; a later frame applies it, however fast the
// read was.
TEST(CampaignFileLimits, ADroppedCampaignIsAppliedInAFrameAfterTheOneThatTookIt) {
    test::HeldDialog held;
    test::FrameWindow w(test::DataFolder::English);
    const CampaignDoc before = w.state.menu.campaign;
    ask_for_campaign(w);
    w.drop(campaign_to_json(frost()));
    EXPECT_FALSE(w.state.menu.campaign_file_requested);
    EXPECT_EQ(campaign_reading_for(w.state.campaign_reading), CampaignReadFor::Menu);
    wait_campaign_reading(w.state.campaign_reading);
    EXPECT_EQ(w.state.menu.campaign, before);
    EXPECT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
    EXPECT_EQ(w.toast(), tr("campaign.choose"));

    w.step();
    EXPECT_EQ(w.state.menu.campaign, frost());
    EXPECT_TRUE(menu_screen_eq(w.state.menu.screen, CampaignFilesScreen{}));
    EXPECT_EQ(w.toast(), tr_args("campaign.loaded", {"Frost"}));
    EXPECT_FALSE(campaign_reading_for(w.state.campaign_reading));
    w.step();
    ASSERT_TRUE(w.state.editor);
    EXPECT_EQ(w.state.editor->doc.name, "Frost");
}

// A second file the campaign screen asked for, dropped while the first is still read, replaces
// it, also when the first read has finished unapplied; a second one refused unread leaves its
// refusal, and the first never shows.
TEST(CampaignFileLimits, AFileDroppedWhileAnotherIsReadWins) {
    test::HeldDialog held;
    test::FrameWindow w(test::DataFolder::English);
    const CampaignDoc before = w.state.menu.campaign;
    for (bool first_finished : {false, true}) {
        SCOPED_TRACE(first_finished ? "first read finished" : "first read running");
        ask_for_campaign(w);
        w.drop(campaign_to_json(named("First")));
        if (first_finished) wait_campaign_reading(w.state.campaign_reading);
        ask_for_campaign(w);
        w.drop(campaign_to_json(named("Second")));
        EXPECT_EQ(w.state.menu.campaign, before);
        w.settle_campaign();
        EXPECT_EQ(w.state.menu.campaign, named("Second"));
        EXPECT_EQ(w.toast(), tr_args("campaign.loaded", {"Second"}));
        w.steps(2);
        ASSERT_TRUE(w.state.editor);
        EXPECT_EQ(w.state.editor->doc.name, "Second");
        // Closed again, so that the menu asks for the next file.
        w.state.editor.reset();
        w.state.menu.campaign = before;
        w.state.menu.screen = TitleScreen{};
    }

    const fs::path large = fs::path(data_dir()) / "huge.bmcamp";
    std::ofstream(large, std::ios::binary) << "{";
    fs::resize_file(large, max_read_bytes + 1);
    ask_for_campaign(w);
    w.drop(campaign_to_json(named("First")));
    ask_for_campaign(w);
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_campaign();
    const std::string refused = tr_args("campaign.invalid", {campaign_too_large_text()});
    EXPECT_EQ(w.toast(), refused);
    w.steps(2);
    EXPECT_EQ(w.toast(), refused);
    EXPECT_EQ(w.state.menu.campaign, before);
    EXPECT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
    EXPECT_FALSE(w.state.editor);
}

// A file picked in the editor while the one picked before is still read (held here while the
// player opens the dialog again), or read and not yet applied, replaces it; a second one refused
// unread leaves its refusal, and the first never shows.
TEST(CampaignFileLimits, AFilePickedInTheEditorWhileAnotherIsReadWins) {
    test::HeldDialog held;
    test::FrameWindow w(test::DataFolder::English);
    open_editor_on_frost(w, held);
    ASSERT_TRUE(w.state.editor);
    for (bool first_finished : {false, true}) {
        SCOPED_TRACE(first_finished ? "first read finished" : "first read running");
        const std::shared_ptr<ReadGate> gate = hold_reads(w.state.campaign_reading.worker);
        pick(w, held, campaign_to_json(named("First")), false);
        w.step();
        EXPECT_EQ(campaign_reading_for(w.state.campaign_reading), CampaignReadFor::Editor);
        wait_reads_held(*gate, 1);
        test::open_file_in_editor(w);
        if (first_finished) {
            release_reads(*gate);
            wait_campaign_reading(w.state.campaign_reading);
        }
        held.pick(campaign_to_json(named("Second")));
        w.step();
        ASSERT_TRUE(w.state.editor);
        EXPECT_EQ(w.state.editor->doc.name, "Frost");
        release_reads(*gate);
        w.settle_campaign();
        ASSERT_TRUE(w.state.editor);
        EXPECT_EQ(w.state.editor->doc.name, "Second");
        EXPECT_EQ(test::newest_toast(w.state.toasts), tr("ed.loaded"));
        w.state.editor->doc.name = "Frost";
    }
    const std::shared_ptr<ReadGate> gate = hold_reads(w.state.campaign_reading.worker);
    pick(w, held, campaign_to_json(named("First")), false);
    w.step();
    wait_reads_held(*gate, 1);
    pick(w, held, "", true);
    w.step();
    release_reads(*gate);
    w.settle_campaign();
    w.step();
    ASSERT_TRUE(w.state.editor);
    EXPECT_EQ(w.state.editor->doc.name, "Frost");
    EXPECT_EQ(test::newest_toast(w.state.toasts), tr_args("campaign.invalid", {campaign_too_large_text()}));
}

}  // namespace
}  // namespace bm
