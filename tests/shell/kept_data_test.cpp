// Tests that nothing the player keeps is lost and no failure reads as success: unreadable records
// kept aside before they are written over, a broken autosave, files that are no saved game, and
// saves that fail, through the frame where the player reaches them.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/progress.h"
#include "gfx/recording_gfx.h"
#include "menu/settings.h"
#include "profile/profile_store.h"
#include "save/save_file.h"
#include "shell/saved_games.h"
#include "../support/data_dir.h"
#include "../support/frame_window.h"
#include "../support/file_size_limit.h"
#include "../ui/drawn_text.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

const std::string broken_record = "{\"done\":[true,true,\xff\xfe true]}";
const std::string second_broken_record = "{\"done\":[tr";

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path store_path(std::string_view key) { return data_dir() / "store" / std::string(key); }

// Each record's reader, then its writer, as the game runs them.
struct KeptRecord {
    std::string_view key;
    std::function<void(KeyValueStore&)> read_then_write;
};

std::vector<KeptRecord> kept_records() {
    return {
        {campaign_progress_key,
         [](KeyValueStore& s) {
             Progress p = load_campaign_progress(s);
             record_campaign_win(p, 0, Carry{});
             save_campaign_progress(s, p);
         }},
        {coop_progress_key,
         [](KeyValueStore& s) {
             (void)load_coop_progress(s);
             save_coop_progress(s, "A campaign", new_coop_progress(2, 1000.0));
         }},
        {"bm.settings",
         [](KeyValueStore& s) {
             StartSettings start = start_settings(s);
             start.settings.volume = 0.3f;
             save_settings(s, start.settings);
         }},
        {profile_key,
         [](KeyValueStore& s) {
             ProfileTracker tracker;
             Profile profile = load_profile(s, tracker);
             tracker.dirty = true;
             tracker.upload_pending = true;
             ProfileAccountLink account;
             profile_store_step(profile, tracker, account, s, 0.1f, 5);
         }},
    };
}

TEST(KeptData, EveryUnreadableVersionOfARecordIsKeptByteForByteBeforeItsWriterReplacesIt) {
    for (const bool background : {false, true}) {
        for (const KeptRecord& record : kept_records()) {
            SCOPED_TRACE(std::string(record.key) + (background ? " on the writer" : ""));
            test::ScopedDataDir dir;
            SaveWriter writer;
            // One run: the record damaged as given, then read and written as the game does.
            const auto run_with = [&](const std::string& damaged) {
                write_file(store_path(record.key), damaged);
                KeyValueStore store;
                if (background) store.writer = &writer;
                testing::internal::CaptureStderr();
                record.read_then_write(store);
                wait_for_writes(writer);
                testing::internal::GetCapturedStderr();
            };
            run_with(broken_record);
            const fs::path aside = store_path(std::string(record.key) + ".unreadable");
            EXPECT_EQ(read_whole_file(aside), broken_record);
            // The record itself now holds what the writer wrote, which reads.
            const std::optional<std::string> now = read_whole_file(store_path(record.key));
            ASSERT_TRUE(now);
            EXPECT_NE(*now, broken_record);
            EXPECT_TRUE(is_valid_utf8(*now));

            // Damaged again, in a later run: this version is kept too, beside the first.
            run_with(second_broken_record);
            EXPECT_EQ(read_whole_file(aside), broken_record);
            EXPECT_EQ(read_whole_file(store_path(std::string(record.key) + ".unreadable.2")), second_broken_record);
        }
    }
}

TEST(KeptData, AStoreEntryTooLargeToReadIsSetAsideAtStartUpAndCountsAsAbsent) {
    test::ScopedDataDir dir;
    for (std::string_view key : {"bm.profile", "bm.settings", "bm.session", "bm.autosave", "bm.campaign30"}) {
        write_file(store_path(key), "{");
        fs::resize_file(store_path(key), max_read_bytes + (1u << 20));
    }
    AppState state;
    RecordingGfx gfx;
    testing::internal::CaptureStderr();
    run_frame(state, FrameInput{}, gfx);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(state.menu.has_autosave);
    EXPECT_TRUE(state.menu.progress.done.empty());
    for (std::string_view key : {"bm.profile", "bm.settings", "bm.session", "bm.autosave", "bm.campaign30"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(fs::exists(store_path(key)));
        EXPECT_EQ(fs::file_size(store_path(std::string(key) + ".unreadable")), max_read_bytes + (1u << 20));
    }
}

TEST(KeptData, ABrokenAutosaveSaysSoOnceIsKeptAsItIsAndContinueGoes) {
    const char binary[] = "\x89PNG\r\n\x1a\n\xff\x00 binary";
    const std::string cases[] = {std::string(binary, sizeof binary - 1),
                                 R"({"format":"bryndlemarch-save","version":2,"game":{)"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 12));
        test::ScopedDataDir dir;
        write_file(store_path(autosave_key), bytes);
        test::FrameWindow w;
        ASSERT_TRUE(w.shows(MenuItemTag::Continue));
        w.click(MenuItemTag::Continue);
        EXPECT_EQ(w.toast(), tr("save.err_invalid"));
        EXPECT_TRUE(w.state.game.demo);
        EXPECT_FALSE(w.shows(MenuItemTag::Continue));
        EXPECT_FALSE(fs::exists(store_path(autosave_key)));
        EXPECT_EQ(read_whole_file(store_path("bm.autosave.unreadable")), bytes);
    }
}

TEST(KeptData, AFileThatIsNoTextOrTooLargeIsRefusedWithTheMessage) {
    test::ScopedDataDir dir;
    const fs::path large = fs::path(dir.root()) / "large.bmsave";
    write_file(large, "{");
    fs::resize_file(large, max_read_bytes + (1u << 20));
    test::FrameWindow w;
    // Picked in the file dialog: the slot holds the bytes as they are, or nothing for a file that
    // could not be read.
    const char not_text[] = "\xff\xfe\x00\x01 not text";
    for (const std::string& picked : {std::string(not_text, sizeof not_text - 1), std::string()}) {
        {
            std::lock_guard<std::mutex> guard(process_file_dialog().lock);
            process_file_dialog().picked = picked;
        }
        w.state.toast.reset();
        w.step();
        w.settle_save();
        EXPECT_EQ(w.toast(), tr("save.err_invalid"));
        EXPECT_TRUE(w.state.game.demo);
    }
    // Dropped on the window: the window hands over its path, and the reader refuses it unread.
    w.state.toast.reset();
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_save();
    EXPECT_EQ(w.toast(), tr("save.err_invalid"));
    EXPECT_TRUE(w.state.game.demo);
    // Asked for by the campaign screen, it gets the campaign file's message.
    w.state.toast.reset();
    w.state.menu.campaign_file_requested = true;
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_campaign();
    EXPECT_EQ(w.toast().rfind(tr_args("campaign.invalid", {""}), 0), 0u) << w.toast();
}

TEST(KeptData, AnExportedSaveSaysSavedOnlyOnceItIsWrittenAndWhyItFailedOtherwise) {
    struct Case {
        const char* name;
        bool saves_folder_is_a_file;
    };
    for (const Case c : {Case{"saved", false}, Case{"failed", true}}) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        if (c.saves_folder_is_a_file) write_file(fs::path(dir.root()) / "saves", "not a folder");
        test::FrameWindow w;
        w.click(MenuItemTag::NewGame);
        w.click(MenuItemTag::StartNewGame);
        w.key(key_escape);  // the help
        w.key(key_escape);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        testing::internal::CaptureStderr();
        w.state.toast.reset();
        w.click(MenuItemTag::SaveGame);
        // The result is the writer's: the toast follows in the frame after it is known.
        wait_for_writes(process_writer());
        w.step();
        testing::internal::GetCapturedStderr();
        std::vector<fs::path> saved;
        if (!c.saves_folder_is_a_file)
            for (const auto& entry : fs::directory_iterator(fs::path(dir.root()) / "saves")) saved.push_back(entry.path());
        if (c.saves_folder_is_a_file) {
            EXPECT_EQ(w.toast().rfind("Could not save bryndlemarch_", 0), 0u) << w.toast();
            EXPECT_NE(w.toast().find(".bmsave: Not a directory"), std::string::npos) << w.toast();
        } else {
            ASSERT_EQ(saved.size(), 1u);
            EXPECT_EQ(w.toast(), tr_args("save.saved", {saved[0].string()}));
        }
    }
}

// The store writes on the writer's thread, as in the running game, for the life of a test.
struct WriterThread {
    WriterThread() { process_store().writer = &process_writer(); }
    ~WriterThread() {
        wait_for_writes(process_writer());
        process_store().writer = nullptr;
    }
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;
};

// Whether the last frame drew a line of text starting with `text`'s first `n` characters.
bool drew_text_starting(const test::FrameWindow& w, const std::string& text, size_t n = 24) {
    const std::string start = text.substr(0, n);
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.text.rfind(start, 0) == 0) return true;
    return false;
}

// Everything the player reaches in one session on a disk with no room left: the settings changed
// by a key, a campaign mission won and the profile's upkeep. Each record was damaged and is far
// larger than the room left, so it cannot be copied; it is moved aside whole, and the player is
// told that the new one could not be stored.
TEST(KeptData, OnAFullDiskEachDamagedRecordIsKeptWholeAndThePlayerIsToldItsWriteFailed) {
    test::ScopedDataDir dir;
    const std::string filler(350000, 'x');
    const std::map<std::string, std::string> damaged = {
        {"bm.settings", "{\"volume\":0.5,\"music_track\":\"" + filler},
        {"bm.campaign30", "{\"done\":[true,\"" + filler},
        {"bm.profile", "{\"totals\":{\"" + filler},
    };
    for (const auto& [key, bytes] : damaged) write_file(store_path(key), bytes);
    WriterThread writer;
    test::FrameWindow w;
    // Every toast shown, as it appeared.
    std::vector<std::string> told;
    const auto step = [&w, &told] {
        const double shown_at = w.state.toast_time;
        wait_for_writes(process_writer());
        w.step();
        if (w.state.toast && w.state.toast_time != shown_at) told.push_back(*w.state.toast);
    };
    const auto times_told = [&told](const std::string& text) {
        return std::count_if(told.begin(), told.end(),
                             [&](const std::string& t) { return t.find(text) != std::string::npos; });
    };
    const std::string reason = std::strerror(EFBIG);
    testing::internal::CaptureStderr();
    std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);  // less than any record written

    w.key(key_kp_add);  // the volume, on the title screen
    step();
    EXPECT_EQ(w.toast(), tr_args("write.settings", {reason}));
    EXPECT_TRUE(drew_text_starting(w, w.toast()));

    w.click(MenuItemTag::Campaign);
    w.click(MenuItemTag::CampaignMission, 0, 0);
    w.click(MenuItemTag::StartMission);
    ASSERT_TRUE(w.state.game.mission.has_value());
    w.state.game.shards_taken = w.state.game.mission->shards;  // the goal met
    for (int i = 0; i < 400 && (w.state.game.state == 0 || w.state.hud.end_buttons.empty()); ++i) step();
    ASSERT_EQ(w.state.game.state, 1);
    step();
    EXPECT_TRUE(w.state.menu.progress.done.at(0)) << "the win holds for the rest of the run";
    // Over the end screen: the end screen's own word that the win is not kept, under the toast.
    EXPECT_TRUE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    EXPECT_TRUE(drew_text_starting(w, w.toast()));

    // The profile's upkeep writes it within seconds of play, if the end of the match did not.
    for (int i = 0; i < 400 && !w.state.unkept_records.contains(profile_key); ++i) step();
    for (int i = 0; i < 40; ++i) step();
    full.reset();
    testing::internal::GetCapturedStderr();

    for (const char* text_key : {"write.settings", "write.progress", "write.profile"})
        EXPECT_EQ(times_told(tr_args(text_key, {reason})), 1) << text_key;
    for (const auto& [key, bytes] : damaged) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(read_whole_file(store_path(key + ".unreadable")) == bytes);
        EXPECT_FALSE(fs::exists(store_path(key)));
        EXPECT_TRUE(w.state.unkept_records.contains(key));
    }
}

// A local match's autosave on a full disk: told once, not again while it keeps failing, cleared
// by a write that succeeds, and told again at the next failure.
TEST(KeptData, AFailedAutosaveIsToldOnceUntilOneSucceedsAgain) {
    test::ScopedDataDir dir;
    WriterThread writer;
    test::FrameWindow w;
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    ASSERT_FALSE(w.state.menu.screen.has_value());
    const std::string told = tr_args("write.autosave", {std::strerror(EFBIG)});
    // Fifteen seconds of play; the timer is brought to the last frame's worth before it.
    const auto autosave = [&w] {
        w.state.autosave_timer = autosave_short_period - 0.02f;
        w.step();
        wait_for_writes(process_writer());
        w.step();
    };
    testing::internal::CaptureStderr();
    std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
    autosave();
    EXPECT_EQ(w.toast(), told);
    EXPECT_TRUE(drew_text_starting(w, told)) << "told during play, with no menu up";
    w.state.toast.reset();
    autosave();
    EXPECT_EQ(w.toast(), "") << "told once";

    full.reset();
    autosave();
    EXPECT_EQ(w.toast(), "");
    EXPECT_FALSE(w.state.unkept_records.contains(autosave_key));
    EXPECT_TRUE(fs::exists(store_path(autosave_key)));

    full.emplace(16);
    autosave();
    EXPECT_EQ(w.toast(), told);
    full.reset();
    testing::internal::GetCapturedStderr();
}

// A won mission's progress that fails to store says so on its end screen; the next win stored
// takes the word back.
TEST(KeptData, AWonMissionWhoseProgressFailedSaysSoUntilAWinIsStored) {
    test::ScopedDataDir dir;
    WriterThread writer;
    test::FrameWindow w;
    const auto win_first_mission = [&w] {
        if (w.shows(MenuItemTag::Campaign)) w.click(MenuItemTag::Campaign);
        w.click(MenuItemTag::CampaignMission, 0, 0);
        w.click(MenuItemTag::StartMission);
        ASSERT_TRUE(w.state.game.mission.has_value());
        w.state.game.shards_taken = w.state.game.mission->shards;  // the goal met
        w.until_end_screen();
        wait_for_writes(process_writer());
        w.step();
    };
    const std::string told = tr_args("write.progress", {std::strerror(EFBIG)});
    testing::internal::CaptureStderr();
    std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
    win_first_mission();
    full.reset();
    EXPECT_NE(w.toast().find(told), std::string::npos) << w.toast();
    EXPECT_TRUE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    EXPECT_FALSE(fs::exists(store_path(campaign_progress_key)));

    w.click_end(2);  // back to the campaign
    w.state.toast.reset();
    win_first_mission();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.toast().find(told), std::string::npos) << w.toast();
    EXPECT_FALSE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    EXPECT_EQ(load_campaign_progress(process_store()).done.at(0), true);
    EXPECT_TRUE(fs::exists(store_path(campaign_progress_key)));
}

// Interrupted writes leave their temporary files; the next start removes those, and only those.
TEST(KeptData, AStartRemovesTheLeftoverTemporaryFilesAndTouchesNothingElse) {
    test::ScopedDataDir dir;
    const fs::path root = dir.root();
    const std::vector<std::string> leftovers = {"store/bm.settings~tmp", "saves/bryndlemarch_2026-12-14_0910.bmsave~tmp",
                                                "saves/bryndlemarch_2026-12-14_0911.bmsave~tmp"};
    for (const std::string& f : leftovers) write_file(root / f, "cut short");
    write_file(root / "saves/notes~tmp.txt", "mine");
    write_file(root / "saves/old/keep~tmp", "mine too");
    write_file(root / "store/bm.autosave.unreadable", "kept");
    std::map<std::string, std::string> others;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) others[entry.path().string()] = read_whole_file(entry.path()).value_or("");
    for (const std::string& f : leftovers) others.erase((root / f).string());

    test::FrameWindow w;
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) after[entry.path().string()] = read_whole_file(entry.path()).value_or("");
    EXPECT_EQ(after, others);
}

}  // namespace
}  // namespace bm
