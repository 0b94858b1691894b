// Tests of the background writer: order, reported results, closing during writes, and writers
// killed in the middle of many writes.
#include "base/save_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <thread>

#include "../support/data_dir.h"
#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/lang.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "base/temporary_file.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// The text of round `round` of file `file`: its header, then a body of a size that changes with
// the round, so that a torn file shows as one that matches no round.
std::string round_text(int file, int round) {
    std::string text = "file " + std::to_string(file) + " round " + std::to_string(round) + "\n";
    text.append(static_cast<size_t>(20000 + (round * 7919 + file * 104729) % 90000), static_cast<char>('a' + round % 26));
    return text;
}

// Which round a file's text is, or -1 when it is none (torn, mixed or empty).
int round_of(int file, const std::string& text) {
    int round = -1;
    if (std::sscanf(text.c_str(), "file %*d round %d", &round) != 1 || round < 0) return -1;
    return text == round_text(file, round) ? round : -1;
}

TEST(SaveWriter, WritesKeepTheirOrderAndTheNewestTextOfAFileWins) {
    test::ScopedDataDir dir;
    const fs::path root = dir.root();
    {
        SaveWriter writer;
        for (int round = 0; round < 40; ++round)
            for (int file = 0; file < 3; ++file)
                queue_write(writer, root / ("f" + std::to_string(file)), round_text(file, round));
        // A watched write between unwatched ones of the same file stays in its place.
        queue_watched_write(writer, root / "f0", round_text(0, 40));
        queue_write(writer, root / "f0", round_text(0, 41));
        // Closing waits for every queued write.
    }
    for (int file = 0; file < 3; ++file)
        EXPECT_EQ(round_of(file, read_whole_file(root / ("f" + std::to_string(file))).value_or("")), file == 0 ? 41 : 39);
}

TEST(SaveWriter, AWatchedWriteReportsItsOwnResult) {
    test::ScopedDataDir dir;
    const fs::path root = dir.root();
    std::ofstream(root / "blocked") << "a file, not a folder";
    SaveWriter writer;
    const uint64_t good = queue_watched_write(writer, root / "saves" / "a.bmsave", "game");
    testing::internal::CaptureStderr();
    const uint64_t bad = queue_watched_write(writer, root / "blocked" / "b.bmsave", "game");
    queue_write(writer, root / "saves" / "c", "unwatched");
    wait_for_writes(writer);
    const std::string err = testing::internal::GetCapturedStderr();
    // Told by whoever takes the outcome, in the player's language; nothing before it.
    EXPECT_EQ(err, "");
    std::vector<FinishedWrite> done = take_finished_writes(writer);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].ticket, good);
    EXPECT_TRUE(done[0].status.ok());
    EXPECT_EQ(done[0].path, root / "saves" / "a.bmsave");
    EXPECT_EQ(done[1].ticket, bad);
    ASSERT_FALSE(done[1].status.ok());
    EXPECT_EQ(done[1].status.error(), std::make_error_code(std::errc::not_a_directory).message());
    EXPECT_TRUE(take_finished_writes(writer).empty());
    EXPECT_EQ(read_whole_file(root / "saves" / "c"), "unwatched");
}

// A writer started ahead of its first write has its thread at once, keeps the one thread when
// started again, and writes as before; closing it with nothing queued returns.
TEST(SaveWriter, AWriterStartedAheadWritesOnItsOneThread) {
    test::ScopedDataDir dir;
    const fs::path root = dir.root();
    {
        SaveWriter idle;
        start_writer(idle);
        EXPECT_TRUE(idle.thread.joinable());
    }
    SaveWriter writer;
    start_writer(writer);
    ASSERT_TRUE(writer.thread.joinable());
    const std::thread::id first = writer.thread.get_id();
    start_writer(writer);
    EXPECT_EQ(writer.thread.get_id(), first);
    queue_write(writer, root / "f0", round_text(0, 1));
    wait_for_writes(writer);
    EXPECT_EQ(round_of(0, read_whole_file(root / "f0").value_or("")), 1);
}

// A child process writes rounds of eight store files through a store with its own writer, and is
// killed at a different moment each time; every file must be one whole round, never torn.
TEST(SaveWriter, AWriterKilledInTheMiddleOfManyWritesLeavesEveryFileWholeOldOrWholeNew) {
    test::ScopedDataDir dir;
    constexpr int files = 8;
    const fs::path store_folder = fs::path(dir.root()) / "store";
    int last_seen[files];
    std::fill(std::begin(last_seen), std::end(last_seen), -1);
    int torn = 0;
    for (int kill_no = 0; kill_no < 24; ++kill_no) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveWriter writer;
            KeyValueStore store;
            store.writer = &writer;
            for (int round = 0;; ++round) {
                for (int file = 0; file < files; ++file)
                    store_set(store, "bm.file" + std::to_string(file), round_text(file, round + kill_no * 1000));
                if (round % 4 != 3) continue;
                wait_for_writes(writer);
                if (round == 3) (void)!::write(ready[1], "r", 1);  // every file is on disk once
            }
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        usleep(static_cast<useconds_t>(1000 + kill_no * 1700));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (int file = 0; file < files; ++file) {
            const std::optional<std::string> text = read_whole_file(store_folder / ("bm.file" + std::to_string(file)));
            const int round = text ? round_of(file, *text) : -1;
            if (round < 0) {
                ++torn;
                continue;
            }
            // Whole-new, or whole-old: never older than what an earlier child had left.
            EXPECT_GE(round, last_seen[file]);
            last_seen[file] = round;
        }
    }
    EXPECT_EQ(torn, 0);
}

// The game has begun to end: what was queued before is all on disk when closing returns, with no
// temporary file left; what is queued after never begins, and its asker hears why.
TEST(SaveWriter, AClosedWriterFinishesWhatWasQueuedAndBeginsNothingMore) {
    test::ScopedDataDir dir;
    const fs::path root = dir.root();
    SaveWriter writer;
    constexpr int before = 12;
    for (int file = 0; file < before; ++file) queue_write(writer, root / ("f" + std::to_string(file)), round_text(file, 1));
    const uint64_t watched_before = queue_watched_write(writer, root / "watched", round_text(0, 2));
    close_writer(writer);
    for (int file = 0; file < before; ++file)
        EXPECT_EQ(round_of(file, read_whole_file(root / ("f" + std::to_string(file))).value_or("")), 1) << file;
    std::vector<FinishedWrite> done = take_finished_writes(writer);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].ticket, watched_before);
    EXPECT_TRUE(done[0].status.ok());

    KeyValueStore store;
    store.writer = &writer;
    const fs::path record = store_folder() / file_name_for_key("bm.late");
    testing::internal::CaptureStderr();
    queue_write(writer, root / "f0", round_text(0, 3));
    const uint64_t watched_after = queue_watched_write(writer, root / "late", "late");
    store_set(store, "bm.late", "late");
    const std::string err = testing::internal::GetCapturedStderr();
    // Told on the terminal in the player's words, as every failed write is.
    const auto refused = [](const fs::path& path) {
        return "BryndleMarch: " + tr_args("save.failed", {path.string(), tr("reason.game_ending")}) + "\n";
    };
    EXPECT_EQ(err, refused(root / "f0") + refused(root / "late") + refused(record));
    EXPECT_EQ(round_of(0, read_whole_file(root / "f0").value_or("")), 1);
    EXPECT_FALSE(fs::exists(root / "late"));
    EXPECT_FALSE(fs::exists(record));
    done = take_finished_writes(writer);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].ticket, watched_after);
    ASSERT_FALSE(done[0].status.ok());
    EXPECT_EQ(done[0].status.error(), writer_closed_reason);
    // The store's record writes are told to the frame as failed, as a full disk's would be.
    const std::vector<RecordWrite> records = take_record_writes(store);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key, "bm.late");
    ASSERT_FALSE(records[0].status.ok());
    EXPECT_EQ(records[0].status.error(), writer_closed_reason);
    EXPECT_TRUE(is_writer_idle(writer));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        EXPECT_FALSE(is_temporary_name(entry.path().filename().string())) << entry.path();
}

}  // namespace
}  // namespace bm
