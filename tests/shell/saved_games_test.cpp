// Tests for loading a saved match into the window and for the autosave, with a temporary data
// folder and the frame time as the only clock.
#include "shell/saved_games.h"

#include "base/capped_read.h"
#include "base/lang.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "save/save_file.h"
#include "shell/match_start.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace bm {
namespace {

namespace fs = std::filesystem;

// Drives a window state through loads and autosaves and checks what changed and what stayed.
// Matches made here are turned into save text, sometimes damaged or cut down, and given to
// load_save. The autosave tests advance autosave_step frame by frame and read the resulting file
// straight from disk. Both groups rest on a fixture that points the data folder at a fresh
// directory before each test, so no autosave is left over from another one.
Game small_match(float gold) {
    Game g;
    g.map.w = 4;
    g.map.h = 4;
    // The tile list has to hold w * h entries, here 4 * 4 = 16.
    g.map.t.assign(16, Tile{});
    g.map.core = {1, 2};
    g.gold = gold;
    return g;
}

class SavedGames : public testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // hold the old value afterwards.
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        // mkdtemp writes the folder's real name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/bm_saves_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
        select_language("en");
    }
    void TearDown() override {
        // An unset variable is unset again rather than set to an empty text, so later tests in the
        // same process find the environment as it was.
        if (saved_) setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else unsetenv("BRYNDLEMARCH_DATA");
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path autosave_file() const { return root_ / "store" / "bm.autosave"; }
    // Reads the file itself, not through store_, so the tests see what really reached the disk; an
    // empty result stands for no autosave.
    std::optional<std::string> autosave_on_disk() const { return read_whole_file(autosave_file()); }

    fs::path root_;
    std::optional<std::string> saved_;
    KeyValueStore store_;
};

// A window holding a running match with an open menu, a camera and a toast.
AppState window_with_match() {
    AppState s;
    // The only clock: notices and toasts raised by a load are expected to carry this 50.0.
    s.now = 50.0;
    s.game = small_match(111.0f);
    s.cam = Cam{9, 9, 1, 1, 30};
    s.menu_open = true;
    s.menu_keeps_overlay = true;
    s.notices = {Notice{"msg.old", {}, 1.0}};
    // This and the co-op values below differ from what a successful load leaves, so a reset that
    // is missed shows up.
    s.mission_end_done = true;
    s.coop_match = true;
    s.coop_run.step = 0;
    s.hints = false;
    s.debug_command_markers = true;
    return s;
}

TEST_F(SavedGames, ALoadInstallsTheMatchAndResetsTheWindow) {
    AppState s = window_with_match();
    s.toasts.text = "old";
    ASSERT_TRUE(load_save(s, write_save(small_match(222.0f))));
    EXPECT_EQ(s.game.gold, 222.0f);
    // The view starts 1.5 past the core's coordinates on both axes: core {1, 2} gives 2.5 and 3.5.
    EXPECT_EQ(s.cam, start_camera({1, 2}));
    EXPECT_EQ(s.cam.tx, 2.5f);
    EXPECT_EQ(s.cam_follow, (CamAnchor{2.5f, 3.5f, true}));
    // Hints and markers follow the window's own settings, off and on here, after the match is
    // replaced.
    EXPECT_FALSE(s.game.hints_on);
    EXPECT_TRUE(s.game.show_markers);
    EXPECT_FALSE(s.menu_open);
    EXPECT_FALSE(s.menu.screen.has_value());
    EXPECT_FALSE(s.menu_keeps_overlay);
    // The old notice is gone; the one left is the load's own.
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].key, "save.loaded");
    EXPECT_EQ(s.notices[0].time, 50.0);
    EXPECT_FALSE(s.toasts.text);
    EXPECT_FALSE(s.mission_end_done);
    EXPECT_FALSE(s.coop_match);
    EXPECT_EQ(s.coop_run.step, 2);

    std::string with_camera = write_save(small_match(1.0f));
    // Inserted before the closing brace, so the camera becomes the last member of the object. Its
    // five numbers fill Cam in order, and the first two also become the point the camera follows.
    with_camera.insert(with_camera.size() - 1, R"(,"camera":[4,5,0.5,0.25,12])");
    ASSERT_TRUE(load_save(s, with_camera));
    EXPECT_EQ(s.cam, (Cam{4, 5, 0.5f, 0.25f, 12}));
    EXPECT_EQ(s.cam_follow, (CamAnchor{4, 5, true}));
}

TEST_F(SavedGames, AFailedLoadChangesNothingButTheToast) {
    const std::string good = write_save(small_match(5.0f));
    // Each text with the words its toast begins with, which go on with what the reader found.
    std::vector<std::pair<std::string, std::string>> texts;
    // Cuts at 0 to 9 tenths of the length, so the first text is empty and none is the whole save.
    for (int tenth = 0; tenth < 10; ++tenth)
        texts.push_back({good.substr(0, good.size() * tenth / 10), "This file is not a valid BryndleMarch savegame."});
    for (size_t at : {size_t{0}, size_t{2}, size_t{12}, good.find("\"gold\"") + 6, good.size() - 1}) {
        std::string flipped = good;
        // The flip turns the opening brace into an exclamation mark and the closing one into an
        // apostrophe, for example.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5a);
        texts.push_back({flipped, "This file is not a valid BryndleMarch savegame."});
    }
    texts.push_back({R"({"name":"My campaign","missions":[{"key":"m1"}]})", "This file is not a valid BryndleMarch savegame."});
    // A campaign that does not fit the match refuses the whole save: this match has no mission.
    for (const char* campaign : {R"({"kind":"builtin"})", R"({"kind":"coop"})", "null"}) {
        std::string named = good;
        // The text stays well-formed JSON, so the refusal comes from the campaign member and not
        // from broken syntax.
        named.insert(named.size() - 1, std::string(",\"campaign\":") + campaign);
        texts.push_back({named, "This file is not a valid BryndleMarch savegame."});
    }
    std::string newer = good;
    // The 11 characters replaced are the quoted key, the colon and the digit.
    newer.replace(newer.find("\"version\":2"), 11, "\"version\":3");
    texts.push_back({newer, "This savegame comes from a newer version of BryndleMarch."});

    // A marker text, compared again after all the refused loads to show that none of them touched
    // the stored autosave.
    store_set(store_, autosave_key, "the autosave");
    for (const auto& [text, toast] : texts) {
        SCOPED_TRACE(text.substr(0, 50));
        AppState s = window_with_match();
        const AppState before = window_with_match();
        load_save(s, text);
        ASSERT_TRUE(s.toasts.text);
        // rfind from position 0 can match only at the start, so this asks whether the toast begins
        // with the expected words.
        EXPECT_EQ(s.toasts.text->rfind(toast, 0), 0u) << *s.toasts.text;
        EXPECT_EQ(*s.toasts.text, save_fault_text(read_save_bytes(text)));
        EXPECT_EQ(s.toasts.time, 50.0);
        EXPECT_EQ(s.game, before.game);
        EXPECT_EQ(s.cam, before.cam);
        EXPECT_EQ(s.menu_open, before.menu_open);
        EXPECT_EQ(s.notices.size(), 1u);
        EXPECT_TRUE(s.mission_end_done);
    }
    EXPECT_EQ(store_get(store_, autosave_key), "the autosave");
}

// What a saved match names of its campaign comes back with it: the tutorial as the tutorial, a
// campaign document with its progress, the built-in campaign; a save without it is taken for the
// built-in campaign only when it plays that campaign's mission, and counts nowhere otherwise.
TEST_F(SavedGames, ALoadRestoresTheCampaignRunItsSaveNames) {
    struct Case {
        const char* name;
        std::function<void(AppState&)> play;
        bool written;           // the save names a campaign
        bool older;             // ...but was written without it, as before
        bool tutorial_run;
        bool document;          // a played campaign comes back
        bool unknown_campaign;
    };
    // Two missions, so that the second (index 1) can be played while the first is already marked
    // done in a progress made for two.
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Frost";
    add_mission(doc);
    add_mission(doc);
    const auto document = [&doc](AppState& s) {
        start_custom_campaign_mission(s, doc.missions, 1, 5);
        s.played_campaign = doc;
        s.played_progress = new_coop_progress(2, 1000.0);
        s.played_progress->done[0] = true;
        s.played_mission = 1;
    };
    const auto builtin = [](AppState& s) { start_builtin_campaign_mission(s, 0); };
    const auto tutorial = [](AppState& s) { start_tutorial(s); };
    const Case cases[] = {
        {"built-in mission", builtin, true, false, false, false, false},
        {"tutorial", tutorial, true, false, true, true, false},
        {"campaign document", document, true, false, false, true, false},
        {"older built-in mission", builtin, true, true, false, false, false},
        {"older tutorial", tutorial, true, true, false, false, true},
        {"older campaign document", document, true, true, false, false, true},
        {"free game", [](AppState& s) { s.game = small_match(3.0f); }, false, false, false, false, false},
        {"co-op mission", [&builtin](AppState& s) { builtin(s); s.coop_match = true; }, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState played;
        c.play(played);
        std::string text = write_match_save(played);
        // The campaign is the last member written, so the last match is the one to find. The check
        // below also makes sure that a position exists before an older save is cut there.
        const size_t at = text.rfind(",\"campaign\":");
        ASSERT_EQ(at != std::string::npos, c.written);
        if (!c.written) {
            EXPECT_EQ(text, write_save(played.game));
        }
        // Drops the campaign member and closes the object again, giving a save that does not name
        // its campaign.
        if (c.older) text = text.substr(0, at) + "}";

        AppState s = window_with_match();
        // Both values start out wrong on purpose: the tutorial flag is the opposite of the
        // expected one and a stray campaign is in place, so a load that leaves either alone fails.
        s.tutorial_run = !c.tutorial_run;
        s.played_campaign = new_campaign_doc();
        ASSERT_TRUE(load_save(s, text));
        EXPECT_EQ(s.tutorial_run, c.tutorial_run);
        EXPECT_EQ(s.unknown_campaign, c.unknown_campaign);
        ASSERT_EQ(s.played_campaign.has_value(), c.document);
        // Without a document there is no campaign to dereference below.
        if (!c.document) continue;
        EXPECT_EQ(*s.played_campaign, *played.played_campaign);
        EXPECT_EQ(s.played_progress, played.played_progress);
        EXPECT_EQ(s.played_mission, played.played_mission);
        EXPECT_EQ(s.next_mission, NextMission{});
    }
}

// Frames of `dt` seconds until `seconds` have passed.
void run_frames(AppState& s, KeyValueStore& store, float seconds, float dt = 0.1f) {
    s.dt = dt;
    // Taken once before the loop, so the menu has to be set before the frames are run.
    const MatchCovered covered = s.menu_open ? MatchCovered::Yes : MatchCovered::No;
    // The half frame absorbs rounding in the summed time: 14 seconds at 0.1 give 140 frames, not
    // 141.
    for (float t = 0.0f; t + dt / 2 < seconds; t += dt) autosave_step(s, store, covered);
}

TEST_F(SavedGames, AutosaveTimers) {
    AppState s;
    s.game = small_match(10.0f);
    run_frames(s, store_, 14.0f);
    EXPECT_FALSE(autosave_on_disk());
    run_frames(s, store_, 1.05f);
    ASSERT_TRUE(autosave_on_disk());
    EXPECT_EQ(*autosave_on_disk(), write_save(s.game));
    EXPECT_FALSE(s.menu.has_autosave);  // 15 seconds store the match but do not yet offer Continue

    // A new amount of gold tells a later write from the first one. The 105.1 seconds bring the
    // total just past 120, where Continue is offered and the long timer starts again.
    s.game.gold = 20.0f;
    run_frames(s, store_, 105.1f);
    EXPECT_TRUE(s.menu.has_autosave);
    EXPECT_EQ(*autosave_on_disk(), write_save(s.game));
    EXPECT_LT(s.autosave_long_timer, 1.0f);
}

TEST_F(SavedGames, ThePauseKeyDoesNotStopTheTimers) {
    AppState s;
    s.game = small_match(10.0f);
    s.game.paused = true;
    run_frames(s, store_, 15.05f);
    ASSERT_TRUE(autosave_on_disk());
    EXPECT_EQ(*autosave_on_disk(), write_save(s.game));
    // The long timer has counted the paused seconds too, not only the short one that stored the
    // match.
    EXPECT_NEAR(s.autosave_long_timer, 15.0f, 0.2f);
}

TEST_F(SavedGames, NoTimeCountsAndNothingIsStoredForMatchesThatAreNotSaved) {
    struct Case {
        const char* name;
        void (*set)(AppState&);
    };
    const Case cases[] = {
        {"menu", [](AppState& s) { s.menu_open = true; }},
        {"won", [](AppState& s) { s.game.state = 1; }},
        {"lost", [](AppState& s) { s.game.state = 2; }},
        {"co-op", [](AppState& s) { s.coop_match = true; }},
        {"test play", [](AppState& s) { s.test_play = true; }},
        {"network", [](AppState& s) { s.game.session_mode = 0; }},
        {"title demo", [](AppState& s) { s.game.demo = DemoState{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState s;
        s.game = small_match(1.0f);
        c.set(s);
        // 130 seconds would pass both the 15 and the 120 second marks if time counted.
        run_frames(s, store_, 130.0f, 0.1f);
        // Timers at exactly zero show that the time is not being saved up, which would otherwise
        // bring a write soon after the match becomes one that is saved.
        EXPECT_EQ(s.autosave_timer, 0.0f);
        EXPECT_EQ(s.autosave_long_timer, 0.0f);
        EXPECT_FALSE(s.menu.has_autosave);
        EXPECT_FALSE(autosave_on_disk());
    }
}

TEST_F(SavedGames, AFailedWriteKeepsThePreviousAutosave) {
    AppState s;
    s.game = small_match(10.0f);
    // Long enough for Continue to be offered, so a complete autosave is there before the disk
    // fills.
    run_frames(s, store_, 120.05f);
    ASSERT_TRUE(s.menu.has_autosave);
    const std::string previous = *autosave_on_disk();
    // The disk is full: the new autosave cannot be written whole.
    s.game.gold = 99.0f;
    {
        // Lives only inside these braces, so the limit covers the next autosave and nothing after
        // it.
        test::ScopedFileSizeLimit full(16);
        run_frames(s, store_, 15.05f);
    }
    // Fails if the file is missing as well as if it is cut short or holds the new gold.
    EXPECT_EQ(autosave_on_disk(), previous);
}

}  // namespace
}  // namespace bm
