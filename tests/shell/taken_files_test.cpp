// Files a player drops on the window or picks, in the running frame: read off the frame's thread
// while every frame goes on drawing, applied in a later frame as a saved game unless the campaign
// screen asked for a campaign, the newest file winning; a campaign read that ends after the
// player has gone elsewhere or started a match, dropped without a trace; and the autosave that
// Continue reads the same way.
#include "shell/taken_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/read_worker.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/campaign_reading.h"
#include "campaign/headless_match.h"
#include "campaign/saved_campaign.h"
#include "model/thread_state.h"
#include "save/checked_save.h"
#include "save/save_file.h"
#include "save/save_reading.h"
#include "shell/campaign_editor.h"
#include "shell/menu_actions.h"
#include "shell/saved_games.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/program_guard.h"
#include "tests/support/sleeper_save.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::ask_for_campaign;
using test::frost;

// No dialog window opens in a test: one counts as open already.
struct DialogHeld {
    DialogHeld() { process_file_dialog().busy = true; }
    ~DialogHeld() {
        process_file_dialog().busy = false;
        (void)take_picked_read();
    }
};

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// 60 MB that begins as a saved game and is white space after: the reader walks all of it before
// it finds no game in it.
fs::path sixty_megabytes(const fs::path& folder) {
    const fs::path path = folder / "huge.bmsave";
    std::string bytes = "{\"format\":\"bryndlemarch-save\",\"version\":2,\"game\":";
    bytes.resize(60u * 1000u * 1000u, ' ');
    bytes += "}";
    write_file(path, bytes);
    return path;
}

void drop_path(test::FrameWindow& w, const fs::path& path) {
    w.input.dropped = {DroppedFile{path.string(), std::nullopt}};
    w.step();
}

void drop_bytes(test::FrameWindow& w, std::string bytes) {
    w.input.dropped = {DroppedFile{std::nullopt, std::move(bytes)}};
    w.step();
}

void open_editor(test::FrameWindow& w) {
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
}

bool title_shown(const test::FrameWindow& w) { return menu_screen_eq(w.state.menu.screen, TitleScreen{}); }

// Frames run while the gate holds the read, each one drawn and ended at its wait point.
int frames_drawn_while_held(test::FrameWindow& w, ReadGate& gate, int frames) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
        w.step();
        if (read_gate_counts(gate).held != 1) break;
        if (!w.gfx.calls.empty() && w.state.waiting && w.state.resume_point == ResumePoint::AfterFrame) ++drawn;
    }
    return drawn;
}

// Where the player drops a file.
enum class Place { Title, Match, PauseMenu };

// The sleeper's saved game took the place of what ran, the menus closed, and the player was told.
void expect_sleeper_installed(const test::FrameWindow& w, uint64_t match) {
    EXPECT_EQ(w.state.installed_matches, match + 1);
    EXPECT_FALSE(w.state.game.demo);
    EXPECT_TRUE(test::has_sleeping_creature(w.state.game));
    EXPECT_FALSE(w.state.menu.screen);
    ASSERT_EQ(w.state.notices.size(), 1u);
    EXPECT_EQ(w.state.notices[0].key, "save.loaded");
}

// The title's hint says a saved game is dropped onto the window to load it, and so it is, on the
// title, on a running match and on a menu over it: the frame that takes the drop and every frame
// after it draw while the file is read; the file is applied in the frame after its read. 60 MB
// that are no saved game end with the invalid-savegame message and leave everything as it was.
TEST(TakenFiles, AFileDroppedOnTheTitleOrAMatchIsReadWhileTheFramesDraw) {
    struct Case {
        const char* name;
        Place place;
    };
    for (const Case c : {Case{"title", Place::Title}, Case{"running match", Place::Match},
                         Case{"pause menu", Place::PauseMenu}}) {
        SCOPED_TRACE(c.name);
        test::FrameWindow w(test::DataFolder::English);
        if (c.place == Place::Title) {
            EXPECT_EQ(tr("menu.drop_hint"), "Drop a savegame onto the window to load it.");
            EXPECT_TRUE(hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), tr("menu.drop_hint")));
        } else {
            w.click(MenuItemTag::NewGame);
            w.click(MenuItemTag::StartNewGame);
            w.key(key_escape);  // the help
            ASSERT_FALSE(w.state.menu.screen);
            ASSERT_FALSE(w.state.game.demo);
            if (c.place == Place::PauseMenu) w.key(key_escape);
        }
        const std::optional<MenuScreen> screen = w.state.menu.screen;
        const fs::path huge = sixty_megabytes(w.data->root());
        const uint64_t match = w.state.installed_matches;
        const uint64_t tick = w.state.game.tick;

        std::shared_ptr<ReadGate> gate = hold_reads(w.state.save_reading.worker);
        drop_path(w, huge);
        ASSERT_EQ(read_gate_counts(*gate).started, 1);
        wait_reads_held(*gate, 1);
        EXPECT_EQ(frames_drawn_while_held(w, *gate, 20), 20);
        EXPECT_EQ(read_gate_counts(*gate).held, 1);
        // The match, or the title's battle, went on; under the pause menu it stands still.
        if (c.place == Place::PauseMenu)
            EXPECT_EQ(w.state.game.tick, tick);
        else
            EXPECT_GT(w.state.game.tick, tick);
        EXPECT_TRUE(menu_screen_eq(w.state.menu.screen, screen));
        EXPECT_NE(w.toast(), tr("save.err_invalid"));
        release_reads(*gate);
        w.settle_save();
        EXPECT_EQ(w.toast().rfind(tr("save.err_invalid"), 0), 0u) << w.toast();
        EXPECT_EQ(w.state.installed_matches, match);
        EXPECT_EQ(w.state.game.demo.has_value(), c.place == Place::Title);
        EXPECT_TRUE(menu_screen_eq(w.state.menu.screen, screen));

        // A saved game dropped the same way is loaded.
        const fs::path saved = fs::path(w.data->root()) / "sleepers.bmsave";
        write_file(saved, test::sleeper_save());
        gate = hold_reads(w.state.save_reading.worker);
        drop_path(w, saved);
        ASSERT_EQ(read_gate_counts(*gate).started, 1);
        wait_reads_held(*gate, 1);
        EXPECT_EQ(frames_drawn_while_held(w, *gate, 5), 5);
        EXPECT_EQ(w.state.installed_matches, match);
        release_reads(*gate);
        w.settle_save();
        expect_sleeper_installed(w, match);
    }
}

// A saved game read on the reader's thread runs on its own map: the frame's thread takes its
// size when it is installed, whatever size the match before it had.
TEST(TakenFiles, ADroppedSaveRunsOnTheSizeOfItsOwnMap) {
    HeadlessMatchSetup setup;
    setup.seed = 5;
    setup.settings.map_w = 96;
    setup.settings.map_h = 80;
    setup.settings.events = false;
    const std::string saved = write_save(start_headless_match(setup).game);
    test::FrameWindow w(test::DataFolder::English);
    ASSERT_NE(w.state.game.map.w, 96u);
    w.drop(saved);
    ASSERT_FALSE(w.state.game.demo);
    ASSERT_EQ(w.state.game.map.w, 96u);
    EXPECT_EQ(map_size().w, 96u);
    EXPECT_EQ(map_size().h, 80u);
    const uint64_t tick = w.state.game.tick;
    w.steps(10);
    EXPECT_GT(w.state.game.tick, tick);
}

// A file dropped while another is still read replaces it: the older one never shows, whether it
// was still read or had finished unapplied.
TEST(TakenFiles, TheNewestDroppedFileWins) {
    for (const bool first_finished : {false, true}) {
        SCOPED_TRACE(first_finished ? "first read finished" : "first read running");
        test::FrameWindow w(test::DataFolder::English);
        std::shared_ptr<ReadGate> gate = hold_reads(w.state.save_reading.worker);
        drop_bytes(w, "{\"format\":\"bryndlemarch-save\",\"version\":9}");
        if (first_finished) {
            release_reads(*gate);
            wait_save_reading(w.state.save_reading);
            gate = hold_reads(w.state.save_reading.worker);
        } else {
            ASSERT_EQ(read_gate_counts(*gate).started, 1);
            wait_reads_held(*gate, 1);
        }
        drop_bytes(w, test::sleeper_save());
        EXPECT_TRUE(w.state.game.demo);
        release_reads(*gate);
        w.settle_save();
        EXPECT_FALSE(w.state.game.demo);
        EXPECT_TRUE(test::has_sleeping_creature(w.state.game));
        w.steps(2);
        EXPECT_NE(w.toast(), tr("save.err_version"));
        EXPECT_FALSE(w.state.game.demo);
    }
}

// Where no campaign was asked for, a dropped campaign file is a saved game and refused as one;
// the campaign editor takes no dropped file at all (it opens campaign files with its Open
// button), and says so.
TEST(TakenFiles, ADroppedCampaignIsASavedGameAndTheEditorTakesNoDrop) {
    DialogHeld held;
    test::FrameWindow w(test::DataFolder::English);
    const CampaignDoc before = w.state.menu.campaign;
    w.drop(campaign_to_json(frost()));
    EXPECT_EQ(w.toast(), save_fault_text(read_save_bytes(campaign_to_json(frost()))));
    EXPECT_EQ(w.toast().rfind(tr("save.err_invalid"), 0), 0u) << w.toast();
    EXPECT_EQ(w.state.menu.campaign, before);
    EXPECT_TRUE(title_shown(w));
    EXPECT_FALSE(w.state.editor);

    open_editor(w);
    const CampaignDoc edited = w.state.editor->doc;
    for (const std::string& bytes : {test::sleeper_save(), campaign_to_json(frost())}) {
        w.state.toasts.text.reset();
        drop_bytes(w, bytes);
        EXPECT_FALSE(save_reading_under_way(w.state.save_reading));
        EXPECT_FALSE(campaign_reading_for(w.state.campaign_reading));
        w.steps(2);
        ASSERT_TRUE(w.state.editor);
        EXPECT_EQ(w.state.editor->doc, edited);
        EXPECT_TRUE(w.state.game.demo);
        EXPECT_EQ(w.toast(), tr("ed.drop_ignored"));
    }
}

// How the player moves on while a campaign file is read.
enum class MoveOn { NewGame, Continue, Tutorial, TestPlayOfTheMenusRead, TestPlayOfTheEditorsRead, EditorClosed };

// A campaign read that ends after the player started a match leaves that match on screen and the
// editor closed; one that ends after the player closed the editor leaves the title. Nothing of
// the read shows, not even later in the editor.
TEST(TakenFiles, ACampaignReadThatEndsAfterThePlayerMovedOnIsDropped) {
    struct Case {
        const char* name;
        MoveOn move_on;
    };
    const Case cases[] = {
        {"new game", MoveOn::NewGame},
        {"Continue", MoveOn::Continue},
        {"tutorial", MoveOn::Tutorial},
        {"test play, the menu's read", MoveOn::TestPlayOfTheMenusRead},
        {"test play, the editor's read", MoveOn::TestPlayOfTheEditorsRead},
        {"editor closed, its read", MoveOn::EditorClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HeldDialog dialog;
        test::ScopedDataDir dir;
        write_file(data_dir() / "store" / std::string(autosave_key), test::sleeper_save());
        test::FrameWindow w;
        const CampaignDoc before = w.state.menu.campaign;
        const std::shared_ptr<ReadGate> gate = hold_reads(w.state.campaign_reading.worker);
        const bool editors_read = c.move_on == MoveOn::TestPlayOfTheEditorsRead || c.move_on == MoveOn::EditorClosed;
        if (editors_read) {
            open_editor(w);
            test::pick_in_editor(w, dialog, campaign_to_json(frost()));
            w.step();
            ASSERT_EQ(campaign_reading_for(w.state.campaign_reading), CampaignReadFor::Editor);
        } else {
            ask_for_campaign(w);
            drop_bytes(w, campaign_to_json(frost()));
            ASSERT_EQ(campaign_reading_for(w.state.campaign_reading), CampaignReadFor::Menu);
        }
        wait_reads_held(*gate, 1);

        switch (c.move_on) {
            case MoveOn::NewGame:
                w.click(MenuItemTag::NewGame);
                w.click(MenuItemTag::StartNewGame);
                break;
            case MoveOn::Continue:
                w.click(MenuItemTag::Continue);
                w.settle_save();
                break;
            case MoveOn::Tutorial: w.click(MenuItemTag::Tutorial); break;
            case MoveOn::TestPlayOfTheMenusRead:
                open_editor(w);
                test::press_text(w, tr("ed.play"));
                break;
            case MoveOn::TestPlayOfTheEditorsRead: test::press_text(w, tr("ed.play")); break;
            case MoveOn::EditorClosed: test::press_text(w, tr("ed.close")); break;
        }
        const bool test_play = c.move_on == MoveOn::TestPlayOfTheMenusRead || c.move_on == MoveOn::TestPlayOfTheEditorsRead;
        const bool match = c.move_on != MoveOn::EditorClosed;
        ASSERT_EQ(w.state.test_play, test_play);
        ASSERT_EQ(w.state.game.demo.has_value(), !match);
        const uint64_t installed = w.state.installed_matches;

        release_reads(*gate);
        wait_campaign_reading(w.state.campaign_reading);
        w.steps(3);
        EXPECT_FALSE(campaign_reading_for(w.state.campaign_reading));
        EXPECT_EQ(w.state.installed_matches, installed);
        EXPECT_EQ(w.state.game.demo.has_value(), !match);
        EXPECT_EQ(w.state.test_play, test_play);
        EXPECT_FALSE(editor_frame_due(w.state));
        if (!test_play) {
            EXPECT_FALSE(w.state.editor);
        }
        if (!match) {
            EXPECT_TRUE(title_shown(w));
        }
        EXPECT_FALSE(menu_screen_eq(w.state.menu.screen, CampaignFilesScreen{}));
        EXPECT_EQ(w.state.menu.campaign.name, before.name);
        EXPECT_NE(w.toast(), tr_args("campaign.loaded", {"Frost"}));
        EXPECT_NE(w.toast(), tr("ed.loaded"));
        EXPECT_FALSE(w.state.menu.campaign_file_requested);

        if (test_play) {
            // Back in the editor, its document is the one it had.
            if (menu_screen_eq(w.state.menu.screen, StoryPageScreen{})) w.key(key_escape);
            w.key(key_escape);
            w.click(MenuItemTag::BackToEditor);
            w.step();
            ASSERT_TRUE(w.state.editor);
            EXPECT_NE(w.state.editor->doc.name, "Frost");
        } else if (!match) {
            // Opened again, the editor shows the document it was closed with.
            open_editor(w);
            EXPECT_NE(w.state.editor->doc.name, "Frost");
        }
    }
}

// A saved game whose read ends after the player started a match or opened the editor is dropped:
// the match they started stays, and the editor's test play stays a test play.
TEST(TakenFiles, ASavedGameReadThatEndsAfterThePlayerMovedOnIsDropped) {
    enum class Then { NewGame, Tutorial, Editor, TestPlay };
    const std::pair<const char*, Then> cases[] = {
        {"new game", Then::NewGame},
        {"tutorial", Then::Tutorial},
        {"editor", Then::Editor},
        {"test play", Then::TestPlay},
    };
    for (const auto& [name, then] : cases) {
        SCOPED_TRACE(name);
        DialogHeld held;
        test::FrameWindow w(test::DataFolder::English);
        const std::shared_ptr<ReadGate> gate = hold_reads(w.state.save_reading.worker);
        drop_bytes(w, test::sleeper_save());
        wait_reads_held(*gate, 1);
        switch (then) {
            case Then::NewGame:
                w.click(MenuItemTag::NewGame);
                w.click(MenuItemTag::StartNewGame);
                break;
            case Then::Tutorial: w.click(MenuItemTag::Tutorial); break;
            case Then::Editor: open_editor(w); break;
            case Then::TestPlay:
                open_editor(w);
                test::press_text(w, tr("ed.play"));
                ASSERT_TRUE(w.state.test_play);
                break;
        }
        const uint64_t installed = w.state.installed_matches;
        const bool demo = w.state.game.demo.has_value();

        release_reads(*gate);
        wait_save_reading(w.state.save_reading);
        w.steps(3);
        EXPECT_FALSE(save_reading_under_way(w.state.save_reading));
        EXPECT_FALSE(test::has_sleeping_creature(w.state.game));
        EXPECT_EQ(w.state.installed_matches, installed);
        EXPECT_EQ(w.state.game.demo.has_value(), demo);
        EXPECT_EQ(w.state.test_play, then == Then::TestPlay);
        for (const Notice& notice : w.state.notices) EXPECT_NE(notice.key, "save.loaded");
    }
}

// A dropped file is read in pieces, and a read nobody wants any more stops within one piece,
// however large the file: held after its first 8 MiB, the read of 60 MB reads at most one piece
// more once the player drops another file or leaves for a new game, for a saved game on the title
// as for a campaign the menu asked for.
TEST(TakenFiles, AReadReplacedOrLeftStopsWithinAPiece) {
    enum class Reader { SavedGame, Campaign };
    enum class Then { Replaced, Left };
    constexpr uint64_t held_at = uint64_t{8} << 20;
    for (const Reader reader : {Reader::SavedGame, Reader::Campaign}) {
        for (const Then then : {Then::Replaced, Then::Left}) {
            SCOPED_TRACE(reader == Reader::SavedGame ? "saved game" : "campaign");
            SCOPED_TRACE(then == Then::Replaced ? "another file dropped" : "a new game started");
            // The campaign screen's Open opens the dialog.
            test::HeldDialog dialog;
            test::FrameWindow w(test::DataFolder::English);
            const fs::path huge = sixty_megabytes(w.data->root());
            const bool campaign = reader == Reader::Campaign;
            ReadWorker& worker = campaign ? w.state.campaign_reading.worker : w.state.save_reading.worker;
            const std::shared_ptr<ReadGate> gate = hold_reads(worker, held_at);
            if (campaign) ask_for_campaign(w);
            drop_path(w, huge);
            wait_reads_held(*gate, 1);
            const uint64_t held = read_gate_counts(*gate).bytes_read;
            EXPECT_GE(held, held_at);
            EXPECT_LT(held, held_at + read_piece_bytes);

            const uint64_t installed = w.state.installed_matches;
            if (then == Then::Replaced) {
                if (campaign) ask_for_campaign(w);
                drop_bytes(w, campaign ? campaign_to_json(frost()) : test::sleeper_save());
            } else {
                w.click(MenuItemTag::NewGame);
                w.click(MenuItemTag::StartNewGame);
            }
            // Both reads end when another file was dropped; the first alone when the player left.
            wait_reads_finished(*gate, then == Then::Replaced ? 2 : 1);
            const ReadGateCounts counts = read_gate_counts(*gate);
            EXPECT_LE(counts.bytes_read, held + read_piece_bytes);
            EXPECT_EQ(counts.held, 0);

            // The newer file is applied; after a new game, nothing is.
            w.settle_save();
            if (campaign) w.settle_campaign();
            w.step();
            if (then == Then::Replaced && campaign) {
                ASSERT_TRUE(w.state.editor);
                EXPECT_EQ(w.state.editor->doc.name, "Frost");
            } else if (then == Then::Replaced) {
                EXPECT_TRUE(test::has_sleeping_creature(w.state.game));
            } else {
                EXPECT_EQ(w.state.installed_matches, installed + 1);
                EXPECT_FALSE(w.state.game.demo);
                EXPECT_FALSE(w.state.editor);
            }
            EXPECT_NE(w.toast(), tr("save.err_invalid"));
            EXPECT_EQ(read_gate_counts(*gate).bytes_read, counts.bytes_read);
        }
    }
}

// A dropped save of a campaign file's mission carries its campaign whole: that document is read on
// the save's worker with the rest, and the frame that installs the save only takes it.
TEST(TakenFiles, TheCampaignADroppedSaveNamesIsReadOnItsWorker) {
    DialogHeld held;
    test::FrameWindow w(test::DataFolder::English);
    Game played = w.state.game;
    played.mission = MissionState{};
    const std::string save =
        write_save(played, document_campaign_text(frost(), new_coop_progress(frost().missions.size())));

    const std::shared_ptr<ReadGate> gate = hold_reads(w.state.save_reading.worker);
    drop_bytes(w, save);
    wait_reads_held(*gate, 1);
    release_reads(*gate);
    wait_save_reading(w.state.save_reading);
    using Campaign = std::optional<Result<SavedCampaign>>;
    const Campaign* read = std::any_cast<Campaign>(&w.state.save_reading.outcome->checked);
    ASSERT_TRUE(read && *read);
    ASSERT_TRUE(**read) << (*read)->error();
    EXPECT_EQ((**read)->doc->name, "Frost");

    w.step();
    ASSERT_TRUE(w.state.played_campaign);
    EXPECT_EQ(w.state.played_campaign->name, "Frost");
    EXPECT_FALSE(w.state.game.demo);
    ASSERT_FALSE(w.state.notices.empty());
    EXPECT_EQ(w.state.notices.front().key, "save.loaded");
}

// A saved game dropped while the campaign screen's file is read is loaded as a saved game; the
// drop leaves that read alone, and the match it starts is what ends the read.
TEST(TakenFiles, ASavedGameDroppedWhileACampaignIsReadIsLoadedAsOne) {
    DialogHeld held;
    test::FrameWindow w(test::DataFolder::English);
    const CampaignDoc before = w.state.menu.campaign;
    const std::shared_ptr<ReadGate> gate = hold_reads(w.state.campaign_reading.worker);
    ask_for_campaign(w);
    drop_bytes(w, campaign_to_json(frost()));
    ASSERT_EQ(read_gate_counts(*gate).started, 1);
    wait_reads_held(*gate, 1);

    drop_bytes(w, test::sleeper_save());
    EXPECT_EQ(campaign_reading_for(w.state.campaign_reading), CampaignReadFor::Menu);
    EXPECT_EQ(read_gate_counts(*gate).held, 1);
    w.settle_save();
    EXPECT_FALSE(w.state.game.demo);
    EXPECT_TRUE(test::has_sleeping_creature(w.state.game));
    EXPECT_FALSE(w.state.menu.screen);

    release_reads(*gate);
    wait_campaign_reading(w.state.campaign_reading);
    w.steps(3);
    EXPECT_TRUE(test::has_sleeping_creature(w.state.game));
    EXPECT_FALSE(w.state.menu.screen);
    EXPECT_FALSE(w.state.editor);
    EXPECT_EQ(w.state.menu.campaign, before);
}

fs::path autosave_path() { return data_dir() / "store" / std::string(autosave_key); }

// A stored autosave that begins as a saved game and is white space for `bytes`, so that its
// reader walks all of it before it refuses it.
std::string broken_autosave(size_t bytes) {
    std::string text = "{\"format\":\"bryndlemarch-save\",\"version\":2,\"game\":";
    text.resize(bytes, ' ');
    return text;
}

bool kept_aside_anything() {
    for (const auto& entry : fs::directory_iterator(data_dir() / "store"))
        if (entry.path().filename().string().starts_with(std::string(autosave_key) + ".")) return true;
    return false;
}

// Continue reads the stored autosave off the frame's thread: the frame of the press and every
// frame after it draw the title, whose battle goes on, until the frame after the read installs
// the match; the file stays as it is.
TEST(TakenFiles, ContinueReadsTheAutosaveWhileTheFramesDraw) {
    test::ScopedDataDir dir;
    write_file(autosave_path(), test::sleeper_save());
    test::FrameWindow w;
    ASSERT_TRUE(w.shows(MenuItemTag::Continue));
    const uint64_t match = w.state.installed_matches;
    const uint64_t tick = w.state.game.tick;
    const std::shared_ptr<ReadGate> gate = hold_reads(w.state.save_reading.worker);
    w.click(MenuItemTag::Continue);
    ASSERT_EQ(read_gate_counts(*gate).started, 1);
    wait_reads_held(*gate, 1);
    EXPECT_EQ(frames_drawn_while_held(w, *gate, 10), 10);
    EXPECT_TRUE(title_shown(w));
    EXPECT_TRUE(w.state.game.demo);
    EXPECT_GT(w.state.game.tick, tick);
    EXPECT_EQ(w.state.installed_matches, match);
    EXPECT_TRUE(w.shows(MenuItemTag::Continue));

    release_reads(*gate);
    w.settle_save();
    expect_sleeper_installed(w, match);
    EXPECT_EQ(read_whole_file(autosave_path()), test::sleeper_save());
    EXPECT_FALSE(kept_aside_anything());
}

// A Continue whose read ends after the player has gone elsewhere is dropped unseen: even a broken
// autosave says nothing, stays where it is, and Continue is still offered on the title.
TEST(TakenFiles, AContinueThePlayerLeftIsDroppedAndTheAutosaveStays) {
    enum class Leave { Settings, NewGame, Editor };
    struct Case {
        const char* name;
        Leave leave;
    };
    for (const Case c : {Case{"settings", Leave::Settings}, Case{"new game", Leave::NewGame},
                         Case{"editor", Leave::Editor}}) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        const std::string broken = broken_autosave(300000);
        write_file(autosave_path(), broken);
        test::FrameWindow w;
        const std::shared_ptr<ReadGate> gate = hold_reads(w.state.save_reading.worker);
        w.click(MenuItemTag::Continue);
        wait_reads_held(*gate, 1);
        switch (c.leave) {
            case Leave::Settings: w.click(MenuItemTag::Settings); break;
            case Leave::NewGame:
                w.click(MenuItemTag::NewGame);
                w.click(MenuItemTag::StartNewGame);
                break;
            case Leave::Editor: open_editor(w); break;
        }
        w.step();
        const std::optional<MenuScreen> screen = w.state.menu.screen;
        const uint64_t match = w.state.installed_matches;
        // Dropped as the player left: the worker goes on at once and stops within a piece.
        EXPECT_FALSE(save_reading_under_way(w.state.save_reading));
        EXPECT_EQ(read_gate_counts(*gate).held, 0);
        release_reads(*gate);
        wait_reads_finished(*gate, 1);
        w.steps(3);
        EXPECT_FALSE(w.state.toasts.text);
        EXPECT_EQ(w.state.installed_matches, match);
        EXPECT_TRUE(menu_screen_eq(w.state.menu.screen, screen));
        EXPECT_TRUE(w.state.menu.has_autosave);
        EXPECT_EQ(read_whole_file(autosave_path()), broken);
        EXPECT_FALSE(kept_aside_anything());
        if (c.leave == Leave::Settings) {
            w.click(MenuItemTag::Back);
            EXPECT_TRUE(title_shown(w));
            EXPECT_TRUE(w.shows(MenuItemTag::Continue));
        }
    }
}

// The window closed while Continue reads: the game ends without waiting for the read, which stops
// within one more piece of the file, and nothing is written: a broken autosave is not set aside.
TEST(TakenFiles, AGameClosedDuringContinueDropsTheReadAndWritesNothing) {
    test::ScopedDataDir dir;
    const std::string broken = broken_autosave(2u * 1000u * 1000u);
    write_file(autosave_path(), broken);
    auto w = std::make_unique<test::FrameWindow>();
    constexpr uint64_t held_at = 4 * read_piece_bytes;
    const std::shared_ptr<ReadGate> gate = hold_reads(w->state.save_reading.worker, held_at);
    w->click(MenuItemTag::Continue);
    wait_reads_held(*gate, 1);
    const uint64_t held = read_gate_counts(*gate).bytes_read;
    ASSERT_GE(held, held_at);
    w.reset();
    const ReadGateCounts counts = read_gate_counts(*gate);
    EXPECT_EQ(counts.finished, 1);
    EXPECT_LE(counts.bytes_read, held + read_piece_bytes);
    EXPECT_EQ(read_whole_file(autosave_path()), broken);
    EXPECT_FALSE(kept_aside_anything());
}

// Waits until the process's dialog is free again, or a generous bound passes (then false): a hang
// guard for a dialog thread that only looks for its program, not a measure of it.
bool process_dialog_freed() {
    for (int i = 0; i < 24000 && process_file_dialog().busy.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !process_file_dialog().busy.load();
}

// The dialog cannot open (its program is in no folder of PATH): the player is told so with the
// system's reason, as the toast where the player asked (over the title, or the editor's own), and
// nothing is picked. The dialog is free again: the next Load game or Open a file opens it (a
// stand-in program on PATH now, which the player cancels).
TEST(TakenFiles, ADialogThatCannotOpenIsToldAndTheNextOpenOpensIt) {
    select_language("en");
    test::StandInPrograms stand_ins;
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    const std::string told = "The file dialog could not open: zenity could not be started: no such file or folder";
    for (const bool in_editor : {false, true}) {
        SCOPED_TRACE(in_editor ? "Open a file in the editor" : "Load game on the title");
        test::FrameWindow w(test::DataFolder::English);
        if (in_editor) open_editor(w);
        const fs::path folder = fs::path(w.data->root()) / "programs";
        fs::create_directories(folder);
        setenv("PATH", folder.c_str(), 1);
        const auto open_dialog = [&] {
            if (in_editor) test::open_file_in_editor(w);
            else w.click(MenuItemTag::LoadGame);
            EXPECT_TRUE(process_dialog_freed()) << "the file dialog stayed busy";
            w.step();
        };
        open_dialog();
        if (in_editor) {
            ASSERT_TRUE(w.state.editor);
            EXPECT_EQ(w.state.toasts.text, std::optional<std::string>(told));
        } else {
            EXPECT_EQ(w.toast(), told);
        }
        EXPECT_EQ(take_picked_read(), std::nullopt);

        const fs::path opened = folder / "opened";
        write_file(folder / "zenity", "#!/bin/sh\n: > '" + opened.string() + "'\nexit 1\n");
        fs::permissions(folder / "zenity", fs::perms::owner_all);
        open_dialog();
        setenv("PATH", path.c_str(), 1);
        EXPECT_TRUE(fs::exists(opened));
        EXPECT_EQ(take_dialog_failure(process_file_dialog()), std::nullopt);
        EXPECT_EQ(take_picked_read(), std::nullopt);
    }
}

}  // namespace
}  // namespace bm
