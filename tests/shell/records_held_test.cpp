// Every record the game keeps is held until a write of it lands: a failed write is told once,
// written again at the next look (about once a second) and at the game's end, and the next start
// finds the last change that landed; the title's Continue says when its match is not kept yet.
// The store stands on a small file system of the test's own, which each row makes unwritable the
// way a player's disk is (full, the folder made immutable, mounted read-only) and then frees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/kept_campaign.h"
#include "campaign/progress.h"
#include "menu/settings.h"
#include "profile/profile_store.h"
#include "shell/kept_campaign.h"
#include "shell/saved_games.h"
#include "shell/write_failures.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/file_attributes.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_writer.h"
#include "tests/support/scoped_mount.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::FrameWindow;

enum class Record { Autosave, Settings, Progress, CoopProgress, Profile, EditorCampaign };
enum class Failure { FullDisk, ImmutableStore, ReadOnlyMount };
enum class Ending { RoomGivenBack, EndedBeforeRoom, EndedAfterRoom };

// The store folder on a tmpfs of its own, which a failure makes unwritable and frees again. Only
// root may mount and mark: elsewhere the test is told why there is none.
class StoreDisk {
public:
    StoreDisk() : store_(store_folder()), mount_(store_, 16u << 20) {
        if (!mount_.refused()) std::ofstream(store_ / "bm.lang", std::ios::binary) << "en";
    }
    ~StoreDisk() { (void)give_back(); }

    const std::optional<std::string>& refused() const { return mount_.refused(); }

    // Empty when the store takes no write now, else why it could not be made so.
    std::string take(Failure how) {
        how_ = how;
        switch (how) {
            case Failure::FullDisk: {
                // Filled to its last page: not even a small record fits.
                std::ofstream fill(store_ / "filler", std::ios::binary);
                const std::string block(1u << 16, 'x');
                while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
                }
                return {};
            }
            case Failure::ImmutableStore:
                if (const int err = test::mark_immutable(store_, true); err != 0)
                    return std::string("chattr +i is refused on ") + store_.string() + ": " + std::strerror(err);
                return {};
            case Failure::ReadOnlyMount:
                if (std::optional<std::string> cannot = mount_.make_read_only()) return *cannot;
                return {};
        }
        return "no such failure";
    }

    // The room given back; empty when it is.
    std::string give_back() {
        if (!how_) return {};
        const Failure how = *how_;
        how_.reset();
        switch (how) {
            case Failure::FullDisk: {
                std::error_code ec;
                fs::remove(store_ / "filler", ec);
                return ec ? ec.message() : std::string();
            }
            case Failure::ImmutableStore: return test::mark_immutable(store_, false) == 0 ? "" : "chattr -i refused";
            case Failure::ReadOnlyMount: return mount_.make_writable().value_or("");
        }
        return {};
    }

private:
    fs::path store_;
    test::ScopedMount mount_;
    std::optional<Failure> how_;
};

// Frames until every write handed to the writer is done and told.
void settle(FrameWindow& w) {
    wait_for_writes(process_writer());
    w.step();
    wait_for_writes(process_writer());
    w.step();
}

// A free game started from the title, its help closed.
void start_free_game(FrameWindow& w) {
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);
    EXPECT_FALSE(w.state.menu.screen.has_value());
}

std::string cached_text(std::string_view key) { return store_get(process_store(), key).value_or("(none)"); }

// A record's text as the test compares it: its size and a hash (an autosave is large).
std::string text_digest(std::string_view text) {
    return std::to_string(text.size()) + ":" + std::to_string(std::hash<std::string_view>{}(text));
}

// How many missions the kept campaign's text holds.
std::string kept_missions(std::string_view text) {
    Result<CampaignDoc> doc = read_kept_campaign(text);
    return doc ? std::to_string(doc->missions.size()) + " missions" : "(does not read)";
}

struct RecordRow {
    Record record;
    std::string_view key;
    // The failure's words (its notice names the system's reason after them).
    std::string_view told_key;
    // Where the player makes the changes from.
    std::function<void(FrameWindow&)> enter;
    // One change of the record (the `round`th), handed to the store.
    std::function<void(FrameWindow&, int round)> change;
    // What of a text of the record the test compares.
    std::function<std::string(std::string_view)> digest;
    // The same of the newest change this run made.
    std::function<std::string(FrameWindow&)> latest;
};

const std::vector<RecordRow>& record_rows() {
    const auto cached = [](std::string_view key) {
        return [key](FrameWindow&) { return text_digest(cached_text(key)); };
    };
    static const std::vector<RecordRow> rows = {
        // Each new free game left to the title writes the autosave that Continue goes on with.
        {Record::Autosave, autosave_key, "write.autosave", [](FrameWindow&) {},
         [](FrameWindow& w, int) {
             start_free_game(w);
             w.steps(10);
             w.key(key_escape);
             w.click(MenuItemTag::MainMenu);
             EXPECT_TRUE(w.state.menu.screen && std::holds_alternative<TitleScreen>(*w.state.menu.screen));
         },
         text_digest, cached(autosave_key)},
        // The volume, turned down by its key on the title.
        {Record::Settings, settings_key, "write.settings", [](FrameWindow&) {},
         [](FrameWindow& w, int) { w.key(key_kp_subtract); }, text_digest, cached(settings_key)},
        // A mission won: its writer, as the end of a won mission calls it.
        {Record::Progress, campaign_progress_key, "write.progress", [](FrameWindow&) {},
         [](FrameWindow& w, int round) {
             record_campaign_win(w.state.menu.progress, static_cast<size_t>(round), Carry{});
             save_campaign_progress(process_store(), w.state.menu.progress);
         },
         text_digest, cached(campaign_progress_key)},
        // A co-op campaign's run, as a co-op start and a co-op win store it.
        {Record::CoopProgress, coop_progress_key, "write.coop_progress", [](FrameWindow&) {},
         [](FrameWindow&, int round) {
             save_coop_progress(process_store(), "Tale " + std::to_string(round), new_coop_progress(3, 1000.0));
         },
         text_digest, cached(coop_progress_key)},
        // Play time counted into the profile, written by its upkeep at most ten seconds apart.
        {Record::Profile, profile_key, "write.profile", start_free_game,
         [](FrameWindow& w, int) {
             for (int i = 0; i < 400; ++i) {
                 const float before = w.state.profile_tracker.write_timer;
                 w.step();
                 if (w.state.profile_tracker.write_timer < before) return;
             }
             ADD_FAILURE() << "the profile was not written";
         },
         text_digest, cached(profile_key)},
        // A mission added in the campaign editor, kept at its next look.
        {Record::EditorCampaign, kept_campaign_key, "write.editor_campaign", test::open_campaign_editor,
         [](FrameWindow& w, int) {
             test::press_text(w, tr("ed.add_mission"));
             w.steps(static_cast<int>(kept_campaign_period / 0.05) + 2);
         },
         kept_missions,
         [](FrameWindow& w) { return std::to_string(w.state.editor->doc.missions.size()) + " missions"; }},
    };
    return rows;
}

const RecordRow& row_of(Record record) {
    const auto& rows = record_rows();
    return *std::find_if(rows.begin(), rows.end(), [&](const RecordRow& row) { return row.record == record; });
}

std::string record_on_disk(const RecordRow& row) {
    const std::string text = test::bytes_of(store_folder() / file_name_for_key(row.key));
    return text.empty() ? "(nothing)" : row.digest(text);
}

// The lines on the terminal that tell the record's failure.
size_t times_told(const std::string& said, std::string_view told_key) {
    const std::string text = tr_args(told_key, {"\x01", store_folder().string()});
    const std::string words = "BryndleMarch: " + text.substr(0, text.find('\x01'));
    size_t n = 0;
    for (size_t at = said.find(words); at != std::string::npos; at = said.find(words, at + 1)) ++n;
    return n;
}

// The game's end as the program ends it, short of closing the process's writer: what the frame
// owes the disk is handed on, and the writer finishes it.
void end_game_here(std::optional<FrameWindow>& w) {
    keep_campaign_at_end(w->state, process_store());
    wait_for_writes(process_writer());
    w.reset();
    // A new process: nothing of this run's store is known.
    test::forget_store_cache();
}

// Whether the title offers Continue, and in which words.
std::optional<std::string> continue_label(const FrameWindow& w) {
    if (!w.shows(MenuItemTag::Continue)) return std::nullopt;
    return std::string(w.state.menu.autosave_unkept ? "menu.continue_unkept" : "menu.continue");
}

class RecordsHeld : public testing::TestWithParam<std::tuple<Record, Failure, Ending>> {};

TEST_P(RecordsHeld, AFailedWriteIsToldOnceWrittenAgainWithinALookAndTheNextStartFindsWhatLanded) {
    if (::geteuid() != 0) GTEST_SKIP() << "the store's own file system is mounted here by root";
    const auto [record, failure, ending] = GetParam();
    const RecordRow& row = row_of(record);
    test::ScopedDataDir data;
    StoreDisk disk;
    if (disk.refused()) GTEST_SKIP() << *disk.refused();
    test::StoreOnWriter on_writer;

    std::string landed;
    std::string last;
    {
        std::optional<FrameWindow> w(std::in_place);
        row.enter(*w);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        row.change(*w, 0);
        settle(*w);
        landed = row.latest(*w);
        ASSERT_EQ(record_on_disk(row), landed) << "the first change lands";

        if (const std::string cannot = disk.take(failure); !cannot.empty()) GTEST_SKIP() << cannot;
        testing::internal::CaptureStderr();
        row.change(*w, 1);
        settle(*w);
        last = row.latest(*w);
        EXPECT_NE(last, landed);
        // Three looks while the disk takes nothing: each writes it again, none tells it again, also
        // once the player has read and closed the notice.
        for (int i = 0; i < 60; ++i) {
            wait_for_writes(process_writer());
            const ToastQueue& toasts = w->state.toasts;
            if (toasts.text && toast_stays(toasts.kind) && w->now - toasts.time >= 0.5) w->close_toast();
            else w->step();
        }
        wait_for_writes(process_writer());
        EXPECT_EQ(record_on_disk(row), landed);
        if (record == Record::Autosave) {
            EXPECT_EQ(continue_label(*w), "menu.continue_unkept");
        }

        switch (ending) {
            case Ending::RoomGivenBack: {
                EXPECT_EQ(disk.give_back(), "");
                // Within two seconds of frames, with no word of it.
                int frames = 0;
                for (; frames < 40 && record_on_disk(row) != last; ++frames) {
                    w->step();
                    wait_for_writes(process_writer());
                }
                EXPECT_EQ(record_on_disk(row), last) << "not written again within 2 s";
                w->steps(2);
                if (record == Record::Autosave) {
                    EXPECT_EQ(continue_label(*w), "menu.continue");
                }
                end_game_here(w);
                break;
            }
            case Ending::EndedBeforeRoom:
                end_game_here(w);
                EXPECT_EQ(disk.give_back(), "");
                break;
            case Ending::EndedAfterRoom:
                // Before the next look: only the end writes it.
                EXPECT_EQ(disk.give_back(), "");
                end_game_here(w);
                break;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(times_told(said, row.told_key), 1u) << said;
    }

    // The next start finds what landed last: this run's last change, unless the game ended while
    // the disk took nothing.
    FrameWindow next;
    const std::string expected = ending == Ending::EndedBeforeRoom ? landed : last;
    EXPECT_EQ(record_on_disk(row), expected);
    if (record == Record::Autosave) {
        EXPECT_EQ(continue_label(next), "menu.continue");
    }
}

std::string row_name(const testing::TestParamInfo<std::tuple<Record, Failure, Ending>>& info) {
    static const char* const records[] = {"Autosave", "Settings", "Progress", "CoopProgress", "Profile", "EditorCampaign"};
    static const char* const failures[] = {"FullDisk", "ImmutableStore", "ReadOnlyMount"};
    static const char* const endings[] = {"RoomGivenBack", "EndedBeforeRoom", "EndedAfterRoom"};
    const auto [record, failure, ending] = info.param;
    return std::string(records[static_cast<int>(record)]) + "_" + failures[static_cast<int>(failure)] + "_" +
           endings[static_cast<int>(ending)];
}

INSTANTIATE_TEST_SUITE_P(
    RecordsFailuresEndings, RecordsHeld,
    testing::Combine(testing::Values(Record::Autosave, Record::Settings, Record::Progress, Record::CoopProgress,
                                     Record::Profile, Record::EditorCampaign),
                     testing::Values(Failure::FullDisk, Failure::ImmutableStore, Failure::ReadOnlyMount),
                     testing::Values(Ending::RoomGivenBack, Ending::EndedBeforeRoom, Ending::EndedAfterRoom)),
    row_name);

// The match the title offered to continue was never kept: Continue says so while the game runs,
// and the next start offers no Continue at all.
TEST(RecordsHeld, ContinueOffersOnlyWhatTheNextStartFinds) {
    if (::geteuid() != 0) GTEST_SKIP() << "the store's own file system is mounted here by root";
    test::ScopedDataDir data;
    StoreDisk disk;
    if (disk.refused()) GTEST_SKIP() << *disk.refused();
    test::StoreOnWriter on_writer;
    {
        std::optional<FrameWindow> w(std::in_place);
        if (const std::string cannot = disk.take(Failure::ImmutableStore); !cannot.empty()) GTEST_SKIP() << cannot;
        testing::internal::CaptureStderr();
        row_of(Record::Autosave).change(*w, 0);
        settle(*w);
        EXPECT_EQ(continue_label(*w), "menu.continue_unkept");
        EXPECT_TRUE(test::drawn_label(*w, tr("menu.continue_unkept")).has_value()) << "the title's button says so";
        end_game_here(w);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(disk.give_back(), "");
    }
    FrameWindow next;
    EXPECT_EQ(continue_label(next), std::nullopt);
    EXPECT_FALSE(fs::exists(store_folder() / file_name_for_key(autosave_key)));
}

}  // namespace
}  // namespace bm
