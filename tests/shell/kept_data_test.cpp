// Tests that nothing the player keeps is lost and no failure reads as success: unreadable records
// kept aside before they are written over, a broken autosave, files that are no saved game, and
// saves that fail, through the frame where the player reaches them.
#include "shell/main_loop.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "../support/campaign_asks.h"
#include "../support/data_dir.h"
#include "../support/file_size_limit.h"
#include "../support/first_mission.h"
#include "../support/frame_window.h"
#include "../support/held_dialog.h"
#include "../support/scoped_umask.h"
#include "../support/temporaries.h"
#include "../ui/drawn_text.h"
#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_dialog.h"
#include "base/file_writer.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/set_aside.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "gfx/recording_gfx.h"
#include "menu/settings.h"
#include "profile/profile_store.h"
#include "save/save_file.h"
#include "shell/saved_games.h"
#include "shell/write_failures.h"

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
        w.settle_save();
        // The saved game's refusal, with what its reader found where.
        EXPECT_EQ(w.toast(), save_fault_text(read_save_bytes(bytes)));
        EXPECT_TRUE(w.state.game.demo);
        EXPECT_FALSE(w.shows(MenuItemTag::Continue));
        EXPECT_FALSE(fs::exists(store_path(autosave_key)));
        EXPECT_EQ(read_whole_file(store_path("bm.autosave.unreadable")), bytes);
    }
}

// An autosave gone, or grown past what is read, between the title's offer and the press is
// refused at once, without a read: the invalid-savegame message, a file too large kept aside
// whole, and Continue offered no more.
TEST(KeptData, AnAutosaveGoneOrTooLargeAtContinueIsRefusedAtOnce) {
    for (const bool too_large : {false, true}) {
        SCOPED_TRACE(too_large ? "too large" : "gone");
        test::ScopedDataDir dir;
        write_file(store_path(autosave_key), "{}");
        test::FrameWindow w;
        ASSERT_TRUE(w.shows(MenuItemTag::Continue));
        if (too_large)
            fs::resize_file(store_path(autosave_key), max_read_bytes + 1);
        else
            fs::remove(store_path(autosave_key));
        testing::internal::CaptureStderr();
        w.click(MenuItemTag::Continue);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(save_reading_under_way(w.state.save_reading));
        EXPECT_EQ(w.toast(), tr("save.err_invalid"));
        EXPECT_TRUE(w.state.game.demo);
        EXPECT_FALSE(w.shows(MenuItemTag::Continue));
        EXPECT_FALSE(fs::exists(store_path(autosave_key)));
        if (too_large) {
            EXPECT_EQ(fs::file_size(store_path("bm.autosave.unreadable")), max_read_bytes + 1);
        }
    }
}

TEST(KeptData, AFileThatIsNoTextOrTooLargeIsRefusedWithTheMessage) {
    test::ScopedDataDir dir;
    const fs::path large = fs::path(dir.root()) / "large.bmsave";
    write_file(large, "{");
    fs::resize_file(large, max_read_bytes + (1u << 20));
    test::HeldDialog dialog;
    test::FrameWindow w;
    // Picked in the file dialog: the slot holds the bytes as they are, or nothing for a file that
    // could not be read.
    const char not_text[] = "\xff\xfe\x00\x01 not text";
    for (const std::string& picked : {std::string(not_text, sizeof not_text - 1), std::string()}) {
        w.click(MenuItemTag::LoadGame);
        dialog.pick(picked);
        w.state.toasts.text.reset();
        w.step();
        w.settle_save();
        EXPECT_EQ(w.toast(), save_fault_text(read_save_bytes(picked)));
        EXPECT_TRUE(w.state.game.demo);
    }
    // Dropped on the window: the window hands over its path, and the reader refuses it unread.
    w.state.toasts.text.reset();
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_save();
    EXPECT_EQ(w.toast(), tr("save.err_invalid"));
    EXPECT_TRUE(w.state.game.demo);
    // Asked for by the campaign screen, it gets the campaign file's message.
    w.state.toasts.text.reset();
    test::ask_for_campaign(w);
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_campaign();
    EXPECT_EQ(w.toast().rfind(tr_args("campaign.invalid", {""}), 0), 0u) << w.toast();
}

// A free game started from the title, its help closed, and the pause menu opened over it.
void pause_a_new_game(test::FrameWindow& w) {
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    w.key(key_escape);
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
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        testing::internal::CaptureStderr();
        w.state.toasts.text.reset();
        w.click(MenuItemTag::SaveGame);
        // The result is the writer's: the toast follows in the frame after it is known.
        wait_for_writes(process_writer());
        w.step();
        testing::internal::GetCapturedStderr();
        std::vector<fs::path> saved;
        if (!c.saves_folder_is_a_file)
            for (const auto& entry : fs::directory_iterator(fs::path(dir.root()) / "saves")) saved.push_back(entry.path());
        if (c.saves_folder_is_a_file) {
            const std::string named = "Could not save " + (fs::path(dir.root()) / "saves" / "bryndlemarch_").string();
            EXPECT_EQ(w.toast().rfind(named, 0), 0u) << w.toast();
            EXPECT_NE(w.toast().find(".bmsave: " + reason_text(ENOTDIR)), std::string::npos) << w.toast();
        } else {
            ASSERT_EQ(saved.size(), 1u);
            EXPECT_EQ(w.toast(), tr_args("save.saved", {saved[0].string()}));
        }
    }
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

// An exported game takes the mode the player's umask gives a new file, as any program's saved
// file does; the autosave stored beside it by leaving the match stays the player's alone.
TEST(KeptData, AnExportTakesTheModeOfTheUmaskAndTheAutosaveStaysPrivate) {
    struct Case {
        const char* name;
        mode_t umask;
        mode_t exported;
    };
    for (const Case c : {Case{"umask 022", 022, 0644}, Case{"umask 077", 077, 0600}}) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        test::FrameWindow w;
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        {
            // Every file of these frames is made meanwhile: the export on the writer's thread,
            // waited for, and the autosave in the frame.
            test::ScopedUmask mask(c.umask);
            w.click(MenuItemTag::SaveGame);
            w.click(MenuItemTag::MainMenu);
            wait_for_writes(process_writer());
        }
        ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
        std::vector<fs::path> saved;
        for (const auto& entry : fs::directory_iterator(fs::path(dir.root()) / "saves")) saved.push_back(entry.path());
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(mode_of(saved[0]), c.exported);
        EXPECT_EQ(mode_of(store_path(autosave_key)), 0600u);
    }
}

// Two exports within one minute would share their name: the second gets the next number, and
// each toast names the file it went to. A player's own file under the name stays as it was.
TEST(KeptData, TwoExportsInOneMinuteLeaveTwoFilesEachToldByItsOwnName) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        test::ScopedDataDir dir;
        const fs::path saves = fs::path(dir.root()) / "saves";
        test::FrameWindow w;
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        const std::string minute = export_file_name();
        w.state.toasts.text.reset();
        w.click(MenuItemTag::SaveGame);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        w.click(MenuItemTag::SaveGame);
        wait_for_writes(process_writer());
        w.step();
        if (export_file_name() != minute) continue;  // the minute turned between the two: again
        const fs::path first = saves / minute;
        const fs::path second = numbered_path(first, 2);
        std::vector<fs::path> saved;
        for (const auto& entry : fs::directory_iterator(saves)) saved.push_back(entry.path());
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, (std::vector<fs::path>{second, first}));
        EXPECT_EQ(w.state.toasts.text, tr_args("save.saved", {first.string()}));
        ASSERT_EQ(w.state.toasts.waiting.size(), 1u);
        EXPECT_EQ(w.state.toasts.waiting[0].text, tr_args("save.saved", {second.string()}));
        for (const fs::path& file : saved) {
            SCOPED_TRACE(file.string());
            const std::optional<std::string> text = read_whole_file(file);
            ASSERT_TRUE(text);
            EXPECT_TRUE(read_save(*text).save);
        }

        // A third, with the player's own file where the next number would go.
        write_file(numbered_path(first, 3), "the player's own");
        w.click(MenuItemTag::SaveGame);
        wait_for_writes(process_writer());
        w.step();
        if (export_file_name() != minute) continue;
        EXPECT_EQ(read_whole_file(numbered_path(first, 3)), "the player's own");
        EXPECT_TRUE(read_whole_file(numbered_path(first, 4)));
        EXPECT_EQ(w.toast(), tr_args("save.saved", {numbered_path(first, 4).string()}));
        return;
    }
    FAIL() << "every try crossed a minute";
}

// On a disk that takes nothing more, an export whose minute's name is the player's own file fails
// at the next number: the notice names that file, the one the game tried, not the player's.
TEST(KeptData, AFailedExportNamesTheNumberedFileItTried) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        test::ScopedDataDir dir;
        const fs::path saves = fs::path(dir.root()) / "saves";
        test::FrameWindow w;
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        const std::string minute = export_file_name();
        write_file(saves / minute, "the player's own");
        testing::internal::CaptureStderr();
        w.state.toasts.text.reset();
        {
            test::ScopedFileSizeLimit full(16);
            w.click(MenuItemTag::SaveGame);
            wait_for_writes(process_writer());
        }
        w.step();
        testing::internal::GetCapturedStderr();
        if (export_file_name() != minute) continue;  // the minute turned: again
        const fs::path tried = numbered_path(saves / minute, 2);
        EXPECT_EQ(w.toast(), tr_args("save.failed", {tried.string(), reason_text(EFBIG)}));
        EXPECT_EQ(read_whole_file(saves / minute), "the player's own");
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(saves)) left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{saves / minute});
        return;
    }
    FAIL() << "every try crossed a minute";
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
    test::DungeonPlayer w(test::DataFolder::Given);
    // Every toast shown, as it appeared in any frame.
    std::vector<std::string> told;
    w.after_step = [&told, &w, shown_at = w.state.toasts.time]() mutable {
        if (w.state.toasts.text && w.state.toasts.time != shown_at) told.push_back(*w.state.toasts.text);
        shown_at = w.state.toasts.time;
    };
    const auto step = [&w] {
        wait_for_writes(process_writer());
        w.step();
    };
    const auto times_told = [&told](const std::string& text) {
        return std::count_if(told.begin(), told.end(),
                             [&](const std::string& t) { return t.find(text) != std::string::npos; });
    };
    const std::string reason = reason_text(EFBIG);
    testing::internal::CaptureStderr();
    std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);  // less than any record written

    // The volume, on the title screen; the writer may tell its failure within the same frame.
    w.key(key_kp_add);
    step();
    EXPECT_EQ(w.toast(), tr_args("write.settings", {reason}));
    // The damaged settings set aside are told first, until the player closes that notice.
    EXPECT_TRUE(drew_text_starting(w, tr_args("store.settings_aside", {store_path("bm.settings.unreadable").string()})));
    w.close_toast();
    EXPECT_TRUE(drew_text_starting(w, w.toast()));

    w.click(MenuItemTag::Campaign);
    w.click(MenuItemTag::CampaignMission, 0, 0);
    w.click(MenuItemTag::StartMission);
    ASSERT_TRUE(w.state.game.mission.has_value());
    test::win_first_mission(w);
    ASSERT_EQ(w.state.game.state, 1);
    for (int i = 0; i < 40 && w.state.hud.end_buttons.empty(); ++i) step();
    step();
    EXPECT_TRUE(w.state.menu.progress.done.at(0)) << "the win holds for the rest of the run";
    // Over the end screen: the end screen's own word that the win is not kept, under the toast
    // that stands (the settings' until it has had its time).
    EXPECT_TRUE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    ASSERT_TRUE(w.state.toasts.text);
    EXPECT_TRUE(drew_text_starting(w, *w.state.toasts.text));

    // The profile's upkeep writes it within seconds of play, if the end of the match did not.
    for (int i = 0; i < 400 && !w.state.unkept_records.contains(profile_key); ++i) step();
    // Then until every toast has had its turn, each that stays read and closed by the player.
    for (int i = 0; i < 40; ++i) step();
    wait_for_writes(process_writer());
    w.until_toasts_told();
    full.reset();
    testing::internal::GetCapturedStderr();

    w.after_step = nullptr;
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
    const std::string told = tr_args("write.autosave", {reason_text(EFBIG)});
    // How often the autosave's failure came up, and whether the frame that showed it drew it. (The
    // profile is written during play too, and has its own toast.)
    int times_told = 0;
    bool drawn = true;
    w.after_step = [&, shown_at = w.state.toasts.time]() mutable {
        if (w.state.toasts.text == told && w.state.toasts.time != shown_at) {
            ++times_told;
            drawn = drawn && drew_text_starting(w, told);
        }
        shown_at = w.state.toasts.time;
    };
    // Play on until the fifteen-second timer writes the autosave, and the writer is done with it;
    // then every toast raised is read, those that stay closed by the player.
    const auto autosave = [&w] {
        for (int i = 0; i < 400; ++i) {
            const float before = w.state.autosave_timer;
            if (w.state.toasts.text && toast_stays(w.state.toasts.kind) && w.state.now - w.state.toasts.time >= 1.0)
                w.close_toast();
            else
                w.step();
            if (w.state.autosave_timer < before) break;
        }
        wait_for_writes(process_writer());
        w.step();
        w.until_toasts_told();
    };
    testing::internal::CaptureStderr();
    std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
    autosave();
    EXPECT_EQ(times_told, 1);
    EXPECT_TRUE(drawn) << "told during play, with no menu up";
    autosave();
    EXPECT_EQ(times_told, 1) << "told once";

    full.reset();
    autosave();
    EXPECT_EQ(times_told, 1);
    EXPECT_FALSE(w.state.unkept_records.contains(autosave_key));
    EXPECT_TRUE(fs::exists(store_path(autosave_key)));

    full.emplace(16);
    autosave();
    EXPECT_EQ(times_told, 2) << "told again once a write succeeded between";
    full.reset();
    testing::internal::GetCapturedStderr();
}

// Whether the toast shown or one waiting holds `line`.
bool in_toasts(const ToastQueue& toasts, const std::string& line) {
    if (toasts.text && toasts.text->find(line) != std::string::npos) return true;
    return std::any_of(toasts.waiting.begin(), toasts.waiting.end(),
                       [&](const WaitingToast& t) { return t.text.find(line) != std::string::npos; });
}

// The standard error sent into a pipe while it lives: a limit on the size of files the test sets
// holds for a capture into a file too, not for a pipe.
class PipedStderr {
public:
    PipedStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        if (::pipe2(fds_, O_NONBLOCK) != 0) ADD_FAILURE() << std::strerror(errno);
        ::dup2(fds_[1], 2);
    }
    ~PipedStderr() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    PipedStderr(const PipedStderr&) = delete;
    PipedStderr& operator=(const PipedStderr&) = delete;
    // What was written since the last take.
    std::string take() {
        std::fflush(stderr);
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::read(fds_[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        return out;
    }

private:
    int saved_ = -1;
    int fds_[2] = {-1, -1};
};

// How often `line` stands on the terminal as the game tells a notice there.
size_t terminal_lines(const std::string& told, const std::string& line) {
    size_t n = 0;
    for (size_t at = told.find("BryndleMarch: " + line); at != std::string::npos;
         at = told.find("BryndleMarch: " + line, at + 1))
        ++n;
    return n;
}

// A record that fails, lands when room comes back and fails again, its notice left unclicked all
// along: each failure is printed and raised, and the landing between answers the first. The
// autosave by a match played on, the settings by the volume key on the title screen.
TEST(KeptData, AFailureAfterALandedWriteIsToldAgainWithTheFirstNoticeUnclicked) {
    struct Case {
        const char* name;
        std::string_view key;
        bool in_match;
    };
    for (const Case& c : {Case{"the autosave", autosave_key, true}, Case{"the settings", settings_key, false}}) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        WriterThread writer;
        test::FrameWindow w;
        if (c.in_match) {
            w.click(MenuItemTag::NewGame);
            w.click(MenuItemTag::StartNewGame);
            w.key(key_escape);  // the help
            ASSERT_FALSE(w.state.menu.screen.has_value());
        }
        const std::string failed = tr_args(unkept_record_text_key(c.key), {reason_text(EFBIG)});
        // Played on until the record is written once more, and the writer is done with it.
        const auto write_once = [&] {
            if (c.in_match) {
                for (int i = 0; i < 400; ++i) {
                    const float before = w.state.autosave_timer;
                    w.step();
                    if (w.state.autosave_timer < before) break;
                }
            } else {
                w.key(key_kp_add);
            }
            wait_for_writes(process_writer());
            w.step();
        };
        PipedStderr terminal;
        std::string told;
        std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
        write_once();
        told += terminal.take();
        ASSERT_TRUE(w.state.unkept_records.contains(c.key));
        EXPECT_TRUE(in_toasts(w.state.toasts, failed));

        // Room given back: the next look writes the record, and its notice is answered.
        // The player has read and closed whatever stood before it (the profile may have failed
        // too, in play); its own notice stands unclicked.
        for (int i = 0; i < 20 && w.state.toasts.text && w.state.toasts.text->find(failed) == std::string::npos; ++i)
            w.close_toast();
        ASSERT_TRUE(w.state.toasts.text && w.state.toasts.text->find(failed) != std::string::npos);
        full.reset();
        for (int i = 0; i < 100 && w.state.unkept_records.contains(c.key); ++i) {
            w.step();
            wait_for_writes(process_writer());
            told += terminal.take();
        }
        w.step();
        ASSERT_FALSE(w.state.unkept_records.contains(c.key));
        EXPECT_FALSE(in_toasts(w.state.toasts, failed)) << "a failure that no longer holds still stands";
        EXPECT_TRUE(in_toasts(w.state.toasts, tr(std::string(unkept_record_text_key(c.key)) + "_stored")));

        full.emplace(16);
        write_once();
        full.reset();
        told += terminal.take();
        EXPECT_TRUE(in_toasts(w.state.toasts, failed)) << "the second failure raised";
        EXPECT_EQ(terminal_lines(told, failed), 2u) << told;
    }
}

// Each record whose failure was told is answered when a write of it lands: the failure's notice
// goes and one says the record is stored now.
TEST(KeptData, EachRecordsFailureNoticeIsAnsweredWhenTheRecordLands) {
    std::vector<KeptRecord> records = kept_records();
    records.push_back({autosave_key, [](KeyValueStore& s) { store_autosave(s, write_save(Game{})); }});
    for (const KeptRecord& record : records) {
        SCOPED_TRACE(record.key);
        test::ScopedDataDir dir;
        WriterThread writer;
        test::FrameWindow w;
        w.until_toasts_told();
        const std::string failed = tr_args(unkept_record_text_key(record.key), {reason_text(EFBIG)});
        const std::string stored = tr(std::string(unkept_record_text_key(record.key)) + "_stored");
        testing::internal::CaptureStderr();
        std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
        record.read_then_write(process_store());
        wait_for_writes(process_writer());
        w.step();
        EXPECT_EQ(w.state.toasts.text, failed);
        w.steps(100);
        EXPECT_EQ(w.state.toasts.text, failed) << "stands until closed or answered";

        full.reset();
        for (int i = 0; i < 100 && w.state.unkept_records.contains(record.key); ++i) {
            w.step();
            wait_for_writes(process_writer());
        }
        w.step();
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(in_toasts(w.state.toasts, failed));
        EXPECT_EQ(w.state.toasts.text, stored);
        EXPECT_FALSE(toast_stays(w.state.toasts.kind)) << "the answer goes on its time";
    }
}

// A failed autosave's notice that waits behind one the player has not closed yet (a failed export)
// no longer holds once room comes back and the autosave lands: it is dropped before its turn, and
// the player, closing the first, is told nothing that is no longer so.
TEST(KeptData, ANoticeOfAFailedRecordThatLandsBeforeItsTurnIsDropped) {
    test::ScopedDataDir dir;
    WriterThread writer;
    test::FrameWindow w;
    pause_a_new_game(w);
    const std::string autosave_failed = tr_args("write.autosave", {reason_text(EFBIG)});
    bool autosave_shown = false;
    w.after_step = [&] { autosave_shown = autosave_shown || w.state.toasts.text == autosave_failed; };
    testing::internal::CaptureStderr();
    std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
    w.click(MenuItemTag::SaveGame);
    wait_for_writes(process_writer());
    w.step();
    ASSERT_TRUE(w.state.toasts.text && toast_stays(w.state.toasts.kind));
    const std::string export_failed = *w.state.toasts.text;
    w.key(key_escape);  // back to the match
    ASSERT_FALSE(w.state.menu.screen.has_value());
    // Play on until the autosave's failure waits behind the export's.
    const auto waits = [&] {
        for (const WaitingToast& t : w.state.toasts.waiting)
            if (t.text.find(autosave_failed) != std::string::npos) return true;
        return false;
    };
    for (int i = 0; i < 800 && !waits(); ++i) {
        w.step();
        wait_for_writes(process_writer());
    }
    ASSERT_TRUE(waits());
    EXPECT_EQ(w.state.toasts.text, export_failed);

    // Room given back: the next look writes the autosave, and its notice goes unshown.
    full.reset();
    for (int i = 0; i < 100 && w.state.unkept_records.contains(autosave_key); ++i) {
        w.step();
        wait_for_writes(process_writer());
    }
    w.step();
    EXPECT_FALSE(w.state.unkept_records.contains(autosave_key));
    EXPECT_FALSE(waits());
    EXPECT_EQ(w.state.toasts.text, export_failed);
    w.until_toasts_told();
    EXPECT_FALSE(autosave_shown);
    testing::internal::GetCapturedStderr();
}

// A won mission's progress that fails to store says so on its end screen until it is stored: room
// given back, the next look writes it, the end screen takes the word back, and a notice answers
// the failure's.
// The mission is played up to its last step and saved there; won on a full disk, then loaded and
// won again.
TEST(KeptData, AWonMissionWhoseProgressFailedSaysSoUntilAWinIsStored) {
    test::ScopedDataDir dir;
    WriterThread writer;
    test::HeldDialog dialog;
    test::DungeonPlayer w(test::DataFolder::Given);
    // Every toast shown since the test last looked.
    std::vector<std::string> shown;
    w.after_step = [&shown, &w, shown_at = w.state.toasts.time]() mutable {
        if (w.state.toasts.text && w.state.toasts.time != shown_at) shown.push_back(*w.state.toasts.text);
        shown_at = w.state.toasts.time;
    };
    const std::string told = tr_args("write.progress", {reason_text(EFBIG)});
    const auto was_told = [&shown, &told] {
        return std::any_of(shown.begin(), shown.end(), [&](const std::string& t) { return t.find(told) != std::string::npos; });
    };
    const auto win = [&w] {
        EXPECT_TRUE(w.wait_until([&w] { return w.state.game.state == 1; }, 3000)) << "the shard was not taken";
        w.until_end_screen();
        wait_for_writes(process_writer());
        w.step();
    };
    // Toasts wait their turn: every one raised so far has been shown once none stands or waits
    // (a failed write's read and closed by the player).
    const auto until_all_told = [&w] { w.until_toasts_told(); };

    w.click(MenuItemTag::Campaign);
    w.click(MenuItemTag::CampaignMission, 0, 0);
    w.click(MenuItemTag::StartMission);
    test::take_first_mission_fort(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    w.key(key_escape);
    w.click(MenuItemTag::SaveGame);
    wait_for_writes(process_writer());
    w.step();
    w.key(key_escape);
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(fs::path(dir.root()) / "saves")) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);

    testing::internal::CaptureStderr();
    std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
    shown.clear();
    win();
    EXPECT_TRUE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    until_all_told();
    EXPECT_TRUE(was_told());
    EXPECT_FALSE(fs::exists(store_path(campaign_progress_key)));
    EXPECT_TRUE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    full.reset();
    shown.clear();
    for (int i = 0; i < 40 && !fs::exists(store_path(campaign_progress_key)); ++i) {
        wait_for_writes(process_writer());
        w.step();
    }
    wait_for_writes(process_writer());
    w.step();
    const std::optional<Progress> stored =
        read_progress_text(read_whole_file(store_path(campaign_progress_key)).value_or(""));
    EXPECT_TRUE(stored && stored->done.at(0)) << "written again within two seconds";
    EXPECT_FALSE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    // The failure the player read is answered, once, with the other records that failed beside it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown.front().find(tr("write.progress_stored")), std::string::npos) << shown.front();

    w.click_end(2);  // back to the campaign, and to the title
    w.click(MenuItemTag::Back);
    w.click(MenuItemTag::LoadGame);
    dialog.pick(read_whole_file(saved[0]).value_or(""));
    w.step();
    w.settle_save();
    ASSERT_TRUE(w.state.game.mission.has_value());
    until_all_told();
    shown.clear();
    win();
    EXPECT_FALSE(drew_text_starting(w, tr("end.progress_unsaved"), 20));
    until_all_told();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(was_told());
    EXPECT_EQ(load_campaign_progress(process_store()).done.at(0), true);
    EXPECT_TRUE(fs::exists(store_path(campaign_progress_key)));
}

// What a folder holds, name by name: a file's bytes, a link's target, or that it is a folder.
std::map<std::string, std::string> folder_listing(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status st = entry.symlink_status();
        const std::string name = fs::relative(entry.path(), root).string();
        if (fs::is_symlink(st))
            out[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(st))
            out[name] = "folder";
        else
            out[name] = "file " + read_whole_file(entry.path()).value_or("(unreadable)");
    }
    return out;
}

// Interrupted writes leave their temporary files; the next start removes those, and only those.
// The player keeps files of their own in the same folders (the file dialog opens in saves), and
// none of them is touched, whatever its name.
TEST(KeptData, AStartRemovesOnlyTheWritersLeftoverTemporaryFiles) {
    test::ScopedDataDir dir;
    const fs::path root = dir.root();
    // Named as the writer names the temporary file of a key's or a saved file's write.
    const auto temporary_of = [&root](const char* folder, std::string_view name) {
        return fs::relative(test::temporary_named(root / folder / file_name_for_key(name)), root).string();
    };
    const std::vector<std::string> leftovers = {
        temporary_of("store", "bm.settings"),
        temporary_of("store", autosave_key),
        temporary_of("saves", export_file_name()),
        temporary_of("saves", campaign_file_name("My campaign")),
        fs::relative(test::temporary_named(root / "saves" / campaign_file_name("My campaign"), "zZ09aB"), root)
            .string(),
    };
    struct Kept {
        std::string name;
        std::function<void(const fs::path&)> make;
    };
    const auto plain = [](const fs::path& path) { write_file(path, "the player's " + path.filename().string()); };
    std::vector<Kept> kept;
    for (const char* folder : {"store", "saves"}) {
        const std::string f(folder);
        for (const char* name : {"my notes~tmp", ".hidden~tmp", "R\xC3\xA9sum\xC3\xA9~tmp", "backup~old~tmp", "~tmp",
                                 "notes~tmp.txt", "bm.settings~TMP", "bm.settings~tmp", "My_campaign.bmcamp~tmp",
                                 "bm.settings~Ab12C~tmp"})
            kept.push_back({f + "/" + name, plain});
        // A second name of the player's file, and one at a name the writer uses: the writer's
        // temporary file never has two.
        kept.push_back({f + "/Lebenslauf~tmp", [](const fs::path& p) { fs::create_hard_link(p.parent_path() / "R\xC3\xA9sum\xC3\xA9~tmp", p); }});
        kept.push_back({f + "/bm.profile~Ab12Cd~tmp", [](const fs::path& p) { fs::create_hard_link(p.parent_path() / "my notes~tmp", p); }});
        kept.push_back({f + "/link~Ab12Cd~tmp", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "my notes~tmp", p); }});
        kept.push_back({f + "/folder~Ab12Cd~tmp", [](const fs::path& p) { fs::create_directories(p / "inside~Ab12Cd~tmp"); }});
    }
    kept.push_back({"saves/old/keep~tmp", plain});
    kept.push_back({"store/bm.autosave.unreadable", plain});
    for (const std::string& f : leftovers) write_file(root / f, "cut short");
    for (const Kept& k : kept) {
        fs::create_directories((root / k.name).parent_path());
        k.make(root / k.name);
    }
    std::map<std::string, std::string> expected = folder_listing(root);
    for (const std::string& f : leftovers) ASSERT_EQ(expected.erase(f), 1u) << f;
    ASSERT_TRUE(expected.contains("saves/R\xC3\xA9sum\xC3\xA9~tmp"));

    test::FrameWindow w;
    const std::map<std::string, std::string> after = folder_listing(root);
    for (const std::string& f : leftovers) EXPECT_FALSE(after.contains(f)) << f;
    for (const auto& [name, what] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.contains(name));
        EXPECT_EQ(after.at(name), what);
    }
    EXPECT_EQ(after.size(), expected.size());
}

// Fills every place a damaged autosave could be kept in.
void take_every_kept_place() {
    write_file(store_path("bm.autosave.unreadable"), "taken");
    for (int n = 2; n <= max_kept_unreadable; ++n) write_file(store_path("bm.autosave.unreadable." + std::to_string(n)), "taken");
}

// A damaged autosave the player never tried to continue: a new match's first autosave, written
// by the timer or on leaving the match, moves it aside as it is and asks the player nothing.
TEST(KeptData, ADamagedAutosaveIsMovedAsideBeforeANewMatchsAutosaveReplacesIt) {
    const std::string good_earlier = [] {
        Game g;
        g.map.w = g.map.h = 4;
        g.map.t.assign(16, Tile{});
        g.gold = 77.0f;
        return write_save(g);
    }();
    const char binary[] = "\x89PNG\r\n\x1a\n\xff\x00 binary";
    std::string newer = good_earlier;
    newer.replace(newer.find("\"version\":2"), 11, "\"version\":3");
    enum class How { Timer, Leaving };
    struct Case {
        const char* name;
        std::string stored;
        How how;
        std::function<void()> before;  // more in the folder
        const char* kept_as;           // none: nothing is kept
    };
    const Case cases[] = {
        {"not text", std::string(binary, sizeof binary - 1), How::Timer, nullptr, "bm.autosave.unreadable"},
        {"cut short", good_earlier.substr(0, good_earlier.size() / 2), How::Timer, nullptr, "bm.autosave.unreadable"},
        {"another kind of file", R"({"name":"My campaign","missions":[]})", How::Timer, nullptr, "bm.autosave.unreadable"},
        {"from a newer version", newer, How::Timer, nullptr, "bm.autosave.unreadable"},
        {"damaged again", "{\"format\":", How::Timer,
         [] { write_file(store_path("bm.autosave.unreadable"), "kept in an earlier run"); }, "bm.autosave.unreadable.2"},
        {"left at once", "{\"format\":", How::Leaving, nullptr, "bm.autosave.unreadable"},
        {"an earlier match's, which reads", good_earlier, How::Timer, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        write_file(store_path(autosave_key), c.stored);
        if (c.before) c.before();
        const std::map<std::string, std::string> others = [&] {
            std::map<std::string, std::string> all = folder_listing(dir.root());
            all.erase("store/bm.autosave");
            return all;
        }();
        {
            WriterThread writer;
            test::FrameWindow w;
            testing::internal::CaptureStderr();
            w.click(MenuItemTag::NewGame);
            w.click(MenuItemTag::StartNewGame);
            w.key(key_escape);  // the help
            ASSERT_FALSE(w.state.menu.screen.has_value());
            if (c.how == How::Leaving) {
                w.key(key_escape);
                w.click(MenuItemTag::MainMenu);
                ASSERT_TRUE(w.state.game.demo);
            }
            // Played on until the autosave's timer writes it.
            for (int i = 0; i < 400 && read_whole_file(store_path(autosave_key)) == c.stored; ++i) {
                w.step();
                wait_for_writes(process_writer());
            }
            w.step();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(w.toast(), "") << "the player is asked nothing";
            EXPECT_EQ(w.state.menu.screen.has_value(), c.how == How::Leaving);
        }
        const std::map<std::string, std::string> after = folder_listing(dir.root());
        for (const auto& [name, what] : others) EXPECT_EQ(after.at(name), what) << name;
        if (c.kept_as) {
            EXPECT_EQ(read_whole_file(store_path(c.kept_as)), c.stored);
        }
        const auto kept_copies = [](const std::map<std::string, std::string>& listing) {
            return std::count_if(listing.begin(), listing.end(),
                                 [](const auto& entry) { return entry.first.starts_with("store/bm.autosave.unreadable"); });
        };
        EXPECT_EQ(kept_copies(after), kept_copies(others) + (c.kept_as ? 1 : 0));

        // The next start continues the new match.
        test::forget_store_cache();
        test::FrameWindow next;
        ASSERT_TRUE(next.shows(MenuItemTag::Continue));
        next.click(MenuItemTag::Continue);
        next.settle_save();
        EXPECT_FALSE(next.state.game.demo);
        EXPECT_NE(next.state.game.gold, 77.0f);
        EXPECT_EQ(next.toast(), "");
    }
}

// With nowhere left to keep it, the damaged autosave stays and the new one is not written; the
// player is told, as for any record that could not be written.
TEST(KeptData, ADamagedAutosaveThatCannotBeMovedAsideIsNotWrittenOverAndThePlayerIsTold) {
    test::ScopedDataDir dir;
    write_file(store_path(autosave_key), "{\"format\":");
    take_every_kept_place();
    WriterThread writer;
    test::FrameWindow w;
    testing::internal::CaptureStderr();
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    const std::string told = tr_args("write.autosave_kept_full", {(fs::path(dir.root()) / "store").string(), "1000"});
    EXPECT_NE(told.find("/store"), std::string::npos) << told;
    for (int i = 0; i < 400 && w.toast() != told; ++i) {
        w.step();
        wait_for_writes(process_writer());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.toast(), told);
    EXPECT_EQ(read_whole_file(store_path(autosave_key)), "{\"format\":");
    EXPECT_EQ(read_whole_file(store_path("bm.autosave.unreadable.1000")), "taken");
}

}  // namespace
}  // namespace bm
