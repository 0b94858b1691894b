// Every answer that comes back after a wait (a pick in the file dialog, a file read off the
// frame's thread, a dialog that could not start) reaches only the place that asked for it, on the
// visit that asked, in the real frame: wherever the player has gone meanwhile, nothing of it shows
// and the match there stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/lang.h"
#include "base/read_worker.h"
#include "base/save_writer.h"
#include "campaign/campaign_reading.h"
#include "save/save_reading.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/held_writer.h"
#include "tests/support/sleeper_save.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// Where the player asks for a file.
enum class Asker {
    CampaignScreen,  // the campaign screen's Open, on the title
    EditorOpen,      // the editor's Open, "Open a file"
    LoadButton,      // Load in the pause menu of a free game (the saves screen without an account)
    Drop,            // a saved game dropped on a running free game
};
// What comes back after the player has moved on: the pick itself (the file with its path, as the
// dialog names it), the read of a pick (or a drop) taken before they moved, or the word that the
// dialog could not start: its program missing, or /proc, through which its guard starts.
enum class Late { Pick, Read, Failure, NoProc };
// What the player does meanwhile.
enum class Meanwhile { Stays, BackToTitle, NewGame, TestPlay, AnotherDialog };

struct Row {
    Asker asker;
    Late late;
    const char* name;
};

const char* meanwhile_name(Meanwhile m) {
    switch (m) {
        case Meanwhile::Stays: return "stays";
        case Meanwhile::BackToTitle: return "goes back to the title";
        case Meanwhile::NewGame: return "starts a new game";
        case Meanwhile::TestPlay: return "starts a test play";
        case Meanwhile::AnotherDialog: return "opens another file dialog";
    }
    return "";
}

bool asks_for_campaign(Asker asker) { return asker == Asker::CampaignScreen || asker == Asker::EditorOpen; }

bool fails(Late late) { return late == Late::Failure || late == Late::NoProc; }

// What the dialog that could not start says, where it was asked for.
std::string failure_told(Late late) {
    const std::string reason = late == Late::NoProc ? tr("file.no_proc") : "zenity: No such file or directory";
    return tr_args("file.dialog_failed", {reason});
}

// The answer the held dialog gives now: the file at `picked`, or its failure to start.
void answer(test::HeldDialog& dialog, Late late, const fs::path& picked) {
    switch (late) {
        case Late::Pick:
        case Late::Read: dialog.pick_file(picked); break;
        case Late::Failure: dialog.fail("zenity: No such file or directory"); break;
        case Late::NoProc: dialog.fail_without_proc(); break;
    }
}

bool shows(const test::FrameWindow& w, const MenuScreen& screen) { return menu_screen_eq(w.state.menu.screen, screen); }

void start_free_game(test::FrameWindow& w) {
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    ASSERT_FALSE(w.state.game.demo);
    ASSERT_FALSE(w.state.menu.screen);
}

void open_editor(test::FrameWindow& w) {
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
}

// Back on the title from wherever the player is; from the title itself, to the new-game screen
// and back.
void go_to_title(test::FrameWindow& w) {
    if (w.state.editor && !w.state.test_play) {
        test::press_text(w, tr("ed.close"));
    } else if (shows(w, TitleScreen{})) {
        w.click(MenuItemTag::NewGame);
        w.click(MenuItemTag::Back);
    } else {
        if (!w.state.menu.screen) w.key(key_escape);
        w.click(MenuItemTag::MainMenu);
    }
    ASSERT_FALSE(w.state.editor);
    ASSERT_TRUE(shows(w, TitleScreen{}));
}

void move_on(test::FrameWindow& w, Asker asker, Meanwhile meanwhile) {
    switch (meanwhile) {
        case Meanwhile::Stays: w.steps(3); break;
        case Meanwhile::BackToTitle: go_to_title(w); break;
        case Meanwhile::NewGame:
            go_to_title(w);
            start_free_game(w);
            break;
        case Meanwhile::TestPlay:
            if (asker != Asker::EditorOpen) {
                go_to_title(w);
                open_editor(w);
            }
            test::press_text(w, tr("ed.play"));
            ASSERT_TRUE(w.state.test_play);
            break;
        case Meanwhile::AnotherDialog:
            go_to_title(w);
            if (asker == Asker::EditorOpen) {
                w.click(MenuItemTag::LoadGame);
            } else {
                open_editor(w);
                test::open_file_in_editor(w);
            }
            break;
    }
}

// Where the player is and what runs there, as it must stay whatever comes back late.
struct Scene {
    uint64_t installed_matches = 0;
    bool demo = false;
    bool test_play = false;
    std::optional<MenuScreen> screen;
    std::optional<std::string> editor_doc;
    std::string menu_campaign;
};

Scene scene_of(const test::FrameWindow& w) {
    Scene s{w.state.installed_matches, w.state.game.demo.has_value(), w.state.test_play, w.state.menu.screen};
    if (w.state.editor) s.editor_doc = w.state.editor->doc.name;
    s.menu_campaign = w.state.menu.campaign.name;
    return s;
}

// The frames that take a pick, finish its read and apply it.
void settle(test::FrameWindow& w) {
    w.step();
    wait_campaign_reading(w.state.campaign_reading);
    wait_save_reading(w.state.save_reading);
    w.steps(3);
}

class LateAnswers : public testing::TestWithParam<Row> {};

TEST_P(LateAnswers, ReachOnlyTheirAsker) {
    const Row& row = GetParam();
    for (const Meanwhile meanwhile : {Meanwhile::Stays, Meanwhile::BackToTitle, Meanwhile::NewGame,
                                      Meanwhile::TestPlay, Meanwhile::AnotherDialog}) {
        SCOPED_TRACE(meanwhile_name(meanwhile));
        test::HeldDialog dialog;
        test::FrameWindow w(test::DataFolder::English);
        const fs::path saved = fs::path(w.data->root()) / "sleepers.bmsave";
        std::ofstream(saved, std::ios::binary) << test::sleeper_save();
        const fs::path campaign = fs::path(w.data->root()) / "Frost.bmcamp";
        std::ofstream(campaign, std::ios::binary) << campaign_to_json(test::frost());
        const fs::path picked = asks_for_campaign(row.asker) ? campaign : saved;

        switch (row.asker) {
            case Asker::CampaignScreen: test::ask_for_campaign(w); break;
            case Asker::EditorOpen:
                open_editor(w);
                test::open_file_in_editor(w);
                break;
            case Asker::LoadButton:
                start_free_game(w);
                w.key(key_escape);
                w.click(MenuItemTag::LoadGame);
                break;
            case Asker::Drop: start_free_game(w); break;
        }
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        std::shared_ptr<ReadGate> gate;
        if (row.late == Late::Read) {
            ReadWorker& worker =
                asks_for_campaign(row.asker) ? w.state.campaign_reading.worker : w.state.save_reading.worker;
            gate = hold_reads(worker);
            if (row.asker == Asker::Drop) w.input.dropped = {DroppedFile{saved.string(), std::nullopt}};
            else dialog.pick_file(picked);
            w.step();
            ASSERT_EQ(read_gate_counts(*gate).started, 1);
            wait_reads_held(*gate, 1);
        }
        const Scene asked = scene_of(w);

        move_on(w, row.asker, meanwhile);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const Scene moved = scene_of(w);
        const uint64_t tick = w.state.game.tick;
        // Whatever is said from here on is said by the answer.
        w.state.toasts.text.reset();
        w.state.toasts.waiting.clear();
        if (gate) release_reads(*gate);
        else answer(dialog, row.late, picked);
        settle(w);

        if (meanwhile == Meanwhile::Stays && fails(row.late)) {
            // The asker is told, where it asked, and nothing else changes.
            if (row.asker == Asker::EditorOpen) {
                ASSERT_TRUE(w.state.editor);
            }
            EXPECT_EQ(w.state.toasts.text, failure_told(row.late));
            EXPECT_TRUE(w.state.toasts.waiting.empty());
            const Scene now = scene_of(w);
            EXPECT_EQ(now.installed_matches, moved.installed_matches);
            EXPECT_TRUE(menu_screen_eq(now.screen, moved.screen));
            EXPECT_EQ(now.editor_doc, moved.editor_doc);
            EXPECT_EQ(now.menu_campaign, moved.menu_campaign);
            continue;
        }
        if (meanwhile == Meanwhile::Stays) {
            // The asker has its answer.
            switch (row.asker) {
                case Asker::CampaignScreen:
                    EXPECT_EQ(w.state.menu.campaign.name, "Frost");
                    ASSERT_TRUE(w.state.editor);
                    EXPECT_EQ(w.state.editor->doc.name, "Frost");
                    break;
                case Asker::EditorOpen:
                    ASSERT_TRUE(w.state.editor);
                    EXPECT_EQ(w.state.editor->doc.name, "Frost");
                    // Named with the file it came from.
                    EXPECT_EQ(w.state.toasts.text, tr_args("ed.loaded_file", {campaign.string()}));
                    break;
                case Asker::LoadButton:
                case Asker::Drop:
                    EXPECT_EQ(w.state.installed_matches, asked.installed_matches + 1);
                    EXPECT_TRUE(test::has_sleeping_creature(w.state.game));
                    EXPECT_FALSE(w.state.menu.screen);
                    break;
            }
            continue;
        }
        // Nothing of it reaches where the player is now: the same match, running on, the same
        // screen and documents, and not a word.
        const Scene now = scene_of(w);
        EXPECT_EQ(now.installed_matches, moved.installed_matches);
        EXPECT_EQ(now.demo, moved.demo);
        EXPECT_EQ(now.test_play, moved.test_play);
        EXPECT_TRUE(menu_screen_eq(now.screen, moved.screen));
        EXPECT_EQ(now.editor_doc, moved.editor_doc);
        EXPECT_EQ(now.menu_campaign, moved.menu_campaign);
        EXPECT_NE(now.menu_campaign, "Frost");
        EXPECT_FALSE(test::has_sleeping_creature(w.state.game));
        if (!w.state.menu.screen) {
            EXPECT_GT(w.state.game.tick, tick);
        }
        EXPECT_FALSE(w.state.toasts.text) << *w.state.toasts.text;
        EXPECT_TRUE(w.state.toasts.waiting.empty());
        EXPECT_FALSE(w.state.menu.campaign_file_requested);
        EXPECT_FALSE(campaign_reading_for(w.state.campaign_reading));
        EXPECT_FALSE(save_reading_under_way(w.state.save_reading));
    }
}

// As a player found it: a saved game typed into the editor's Open dialog, the editor closed and a
// new game started before the dialog is confirmed. The new game's match stays, with its own mana
// and payday, and nothing is said.
TEST(LateAnswers, ASavedGamePickedInTheEditorAfterANewGameLeavesThatGame) {
    test::HeldDialog dialog;
    test::FrameWindow w(test::DataFolder::English);
    open_editor(w);
    test::open_file_in_editor(w);
    test::press_text(w, tr("ed.close"));
    start_free_game(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const uint64_t installed = w.state.installed_matches;
    const Game started = w.state.game;
    w.state.toasts.text.reset();
    dialog.pick(test::sleeper_save());
    settle(w);
    EXPECT_EQ(w.state.installed_matches, installed);
    EXPECT_FALSE(test::has_sleeping_creature(w.state.game));
    // A few frames of play since: the mana and the payday have moved on only by so much.
    EXPECT_NEAR(w.state.game.mana, started.mana, 5.0f);
    EXPECT_NEAR(w.state.game.payday, started.payday, 1.0f);
    EXPECT_EQ(w.state.game.map.w, started.map.w);
    EXPECT_FALSE(w.state.toasts.text) << *w.state.toasts.text;
}

// A save's outcome is no answer to a screen but word of the player's file: a save of the campaign
// opened in the editor, finished only after the player has moved on, is told once, wherever the
// player is then (the editor's notice, or the toast over the title or the match).
TEST(LateAnswers, ASaveFinishedAfterThePlayerMovedOnIsToldOnceWhereverTheyAre) {
    for (const Meanwhile meanwhile : {Meanwhile::Stays, Meanwhile::BackToTitle, Meanwhile::NewGame,
                                      Meanwhile::TestPlay, Meanwhile::AnotherDialog}) {
        SCOPED_TRACE(meanwhile_name(meanwhile));
        test::HeldDialog dialog;
        test::FrameWindow w(test::DataFolder::English);
        const fs::path campaign = fs::path(w.data->root()) / "Frost.bmcamp";
        std::ofstream(campaign, std::ios::binary) << campaign_to_json(test::frost());
        open_editor(w);
        test::open_file_in_editor(w);
        dialog.pick_file(campaign);
        settle(w);
        ASSERT_TRUE(w.state.editor);
        ASSERT_EQ(w.state.editor->doc.name, "Frost");
        std::optional<test::HeldWriter> held(std::in_place, fs::path(w.data->root()));
        test::press_text(w, tr("ed.save_file"));
        move_on(w, Asker::EditorOpen, meanwhile);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        w.state.toasts.text.reset();
        w.state.toasts.waiting.clear();
        held.reset();
        wait_for_writes(process_writer());
        w.steps(3);

        const std::string told = tr_args("campaign.saved", {campaign.string()});
        int times = 0;
        if (w.state.toasts.text == told) ++times;
        for (const WaitingToast& t : w.state.toasts.waiting) times += t.text == told ? 1 : 0;
        EXPECT_EQ(times, 1) << told;
        EXPECT_EQ(w.state.editor.has_value() && !w.state.test_play, meanwhile == Meanwhile::Stays);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAsker, LateAnswers,
                         testing::Values(Row{Asker::CampaignScreen, Late::Pick, "CampaignScreenPick"},
                                         Row{Asker::CampaignScreen, Late::Read, "CampaignScreenRead"},
                                         Row{Asker::CampaignScreen, Late::Failure, "CampaignScreenFailure"},
                                         Row{Asker::CampaignScreen, Late::NoProc, "CampaignScreenNoProc"},
                                         Row{Asker::EditorOpen, Late::Pick, "EditorOpenPick"},
                                         Row{Asker::EditorOpen, Late::Read, "EditorOpenRead"},
                                         Row{Asker::EditorOpen, Late::Failure, "EditorOpenFailure"},
                                         Row{Asker::EditorOpen, Late::NoProc, "EditorOpenNoProc"},
                                         Row{Asker::LoadButton, Late::Pick, "LoadButtonPick"},
                                         Row{Asker::LoadButton, Late::Read, "LoadButtonRead"},
                                         Row{Asker::LoadButton, Late::Failure, "LoadButtonFailure"},
                                         Row{Asker::Drop, Late::Read, "DropRead"}),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bm
