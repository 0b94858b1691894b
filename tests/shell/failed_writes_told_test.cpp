// No failed write reads as success, through the frame where the player reaches it: a full disk
// keeps each damaged record whole and says its write failed; a failed autosave is told once until
// one lands; a failure after a landed write is told again; each record's failure notice is
// answered when the record lands (or dropped when it lands before its turn); a won mission whose
// progress failed says so until a win is stored.
#include "tests/support/kept_data.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

namespace fs = std::filesystem;
using namespace test;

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

}  // namespace
}  // namespace bm
