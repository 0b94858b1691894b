// Tests that nothing the player keeps is lost and no failure reads as success: unreadable records
// kept aside before they are written over, a broken autosave, files that are no saved game, and
// saves that fail, through the frame where the player reaches them.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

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

namespace bm {
namespace {

namespace fs = std::filesystem;

const std::string broken_record = "{\"done\":[true,true,\xff\xfe true]}";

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

TEST(KeptData, AnUnreadableRecordIsKeptByteForByteBeforeItsWriterReplacesIt) {
    for (const bool background : {false, true}) {
        for (const KeptRecord& record : kept_records()) {
            SCOPED_TRACE(std::string(record.key) + (background ? " on the writer" : ""));
            test::ScopedDataDir dir;
            write_file(store_path(record.key), broken_record);
            SaveWriter writer;
            KeyValueStore store;
            if (background) store.writer = &writer;
            testing::internal::CaptureStderr();
            record.read_then_write(store);
            wait_for_writes(writer);
            testing::internal::GetCapturedStderr();
            const fs::path aside = store_path(std::string(record.key) + ".unreadable");
            EXPECT_EQ(read_whole_file(aside), broken_record);
            // The record itself now holds what the writer wrote, which reads.
            const std::optional<std::string> now = read_whole_file(store_path(record.key));
            ASSERT_TRUE(now);
            EXPECT_NE(*now, broken_record);
            EXPECT_TRUE(is_valid_utf8(*now));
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
        EXPECT_EQ(w.toast(), tr("save.err_invalid"));
        EXPECT_TRUE(w.state.game.demo);
    }
    // Dropped on the window: the window reads it as the platform does, which refuses it unread.
    w.state.toast.reset();
    w.input.dropped = {DroppedFile{large.string(), read_whole_file(large)}};
    EXPECT_FALSE(w.input.dropped[0].contents);
    w.step();
    EXPECT_EQ(w.toast(), tr("save.err_invalid"));
    EXPECT_TRUE(w.state.game.demo);
    // Asked for by the campaign screen, it gets the campaign file's message.
    w.state.toast.reset();
    w.state.menu.campaign_file_requested = true;
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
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

}  // namespace
}  // namespace bm
