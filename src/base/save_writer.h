// save_writer: a background thread that writes files one at a time, so the frame never waits for
// the disk, and reports each write's result back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/file_writer.h"
#include "base/kept_file.h"
#include "base/result.h"
#include "base/temporary_file.h"

namespace bm {

// One queued file write. `ticket` is 0 when nobody waits for its result.
struct QueuedWrite {
    std::filesystem::path path;
    std::string bytes;
    uint64_t ticket = 0;
    // When set, a present file it refuses is moved aside first (write_keeping_unreadable).
    std::function<bool(std::string_view)> reads;
    // When set, told the outcome on the writer's thread, right after the write, with the path
    // written (or tried) and the bytes, which it may take; a write refused because the game is
    // ending is told on the thread that queued it.
    std::function<void(const Status&, const std::filesystem::path&, std::string& bytes)> done;
    // When set, the file never replaces another: it goes to `home` while that file holds what
    // `known` says, else to the first free numbered name of `path` or a file of the writer's own
    // there (write_numbered), and the finished write names the path it went to or failed at.
    bool numbered = false;
    KnownText known;
    std::filesystem::path home;
    // The text key of the notice that tells a watched write went well (the path filled in).
    std::string notice_key;
    // A record of the store, or a file made for the player (write_atomic).
    FileMode mode = FileMode::Record;
    // Set by a numbered write: every file it left as it was on its way, in order (write_numbered).
    std::vector<LeftFile> left;
    // When set, makes `bytes` on the writer's thread right before the write: a large record whose
    // making would hold the frame.
    std::function<std::string()> make;
};

// The outcome of a write that was queued with a ticket.
struct FinishedWrite {
    uint64_t ticket = 0;
    std::filesystem::path path;
    Status status = ok_status();
    std::string notice_key;
    // The files the write left as they were, in the order met, to be named beside the one it
    // went to.
    std::vector<LeftFile> left;
};

// Why a write queued after the game has begun to end is not written.

// The queue and its one thread, started by the first write. Writes run in the order queued, so
// the same file is never written twice at once and a later write of a file always wins. The
// destructor finishes every queued write before it returns: a game closed during a save waits.
struct SaveWriter {
    std::mutex lock;
    std::condition_variable wake;  // a write was queued, or the writer is to stop
    std::condition_variable idle;  // the queue ran empty
    std::deque<QueuedWrite> queue;
    std::vector<FinishedWrite> finished;
    uint64_t next_ticket = 1;
    bool writing = false;
    bool stopping = false;
    // The game is ending (close_writer): no write begins that was queued from then on.
    bool closed = false;
    std::thread thread;

    SaveWriter() = default;
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    ~SaveWriter();
};

// The writer of the process, made on first use and finished when the program ends.
SaveWriter& process_writer();

// Starts the writer's thread now instead of at the first write: making a thread costs the
// caller a few ms on a busy machine, better spent at start-up than in the frame of a save.
void start_writer(SaveWriter& writer);

// Queues the bytes for `path` and returns at once. A failed write that nobody takes the outcome
// of is printed on the standard error; one with a watcher or a `done` is told by them, in the
// player's language. A write refused because the game is ending is printed on the thread that
// queued it, in its language, and told to its watcher or `done` too. A write of the same path that waits unstarted and
// unwatched is replaced: only the newest text of a file needs to reach the disk.
void queue_write(SaveWriter& writer, std::filesystem::path path, std::string bytes);
// The same for a write with its own guard and outcome; a waiting write it replaces hands its
// guard on, so an unreadable file is still moved aside.
void queue_write(SaveWriter& writer, QueuedWrite write);
// The same, keeping the result for `take_finished_writes`; returns the write's ticket.
uint64_t queue_watched_write(SaveWriter& writer, std::filesystem::path path, std::string bytes);
uint64_t queue_watched_write(SaveWriter& writer, QueuedWrite write);

// The results of the watched writes finished since the last call, oldest first.
std::vector<FinishedWrite> take_finished_writes(SaveWriter& writer);

// Whether every queued write is done: nothing waits and nothing is being written. A write's
// outcome is told before the writer counts it done.
bool is_writer_idle(SaveWriter& writer);

// Blocks until every queued write is done.
void wait_for_writes(SaveWriter& writer);

// The game is ending: from now on a queued write is refused and never begins (it fails with
// writer_closed_reason, told as any failed write is), and this returns once every write queued
// before is done, so that the process may end without cutting one.
void close_writer(SaveWriter& writer);

}  // namespace bm
