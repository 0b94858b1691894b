// read_worker: files read and checked on threads of their own, so that no frame waits for one:
// one read wanted at a time, the newest winning, and every worker joined before its owner goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/asker.h"
#include "base/capped_read.h"
#include "base/store.h"

namespace bm {

// Set by the owner when a read is no longer wanted: the work looks at it between the pieces of
// its file and between its stages, and stops early with nothing.
using ReadDropped = std::atomic<bool>;

// One read as its work sees it (read_worker.cpp).
struct ReadJob;

// What a worker does. It leaves its result where its owner looks once the read has finished.
using ReadWork = std::function<void(ReadJob& job)>;

// Whether the read was dropped; the flag itself, for readers that look at it between stages.
bool is_read_dropped(const ReadJob& job);
const ReadDropped& read_dropped_flag(const ReadJob& job);

// Holds the workers of the reads started while it is set, until it is opened or their read is
// dropped, so that a test can step frames while a read is known to be under way: before they
// begin, or, with `hold_at_bytes` set, at the first piece of a file read after which the bytes
// read by the gate's workers have reached it. The counts are kept under `lock` and told through
// `changed`.
struct ReadGate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    uint64_t hold_at_bytes = 0;
    int started = 0;          // reads handed to a worker thread
    int held = 0;             // workers waiting at the gate now
    int finished = 0;         // workers past the gate that have finished their work
    uint64_t bytes_read = 0;  // bytes of files read by the workers, all told
};

// The workers of one reader: the newest read and the dropped ones not yet joined.
struct ReadThreads;

// One kind of file read off the frame's thread. Copies share the workers; the last one to go
// drops the read under way and waits for every worker, a few frames at most.
struct ReadWorker {
    std::shared_ptr<ReadThreads> threads;
    const char* thread_name = "file reader";  // at most 15 characters
    std::shared_ptr<ReadGate> gate;           // tests only
};

// Starts `work` on a thread of its own and returns at once. A read still under way is dropped:
// its result is never looked at. Without a thread to be had the work runs here.
void start_read(ReadWorker& worker, ReadWork work);
// Drops the read under way, if any.
void drop_read(ReadWorker& worker);
// Whether a read was started and not yet ended: running, or finished and waiting to be taken.
bool read_under_way(const ReadWorker& worker);
// Whether that read has finished; its result may then be looked at. Never waits.
bool read_finished(const ReadWorker& worker);
// Forgets the finished read, so that its result is the owner's alone. Only after read_finished.
void end_read(ReadWorker& worker);
// Waits until the read under way has finished, so that tests and benchmarks can step frames
// without guessing how long a read takes.
void wait_read(ReadWorker& worker);

// The gate for the worker's reads from now on, closed; held at their start, or once
// `hold_at_bytes` bytes of files have been read when that is not 0.
std::shared_ptr<ReadGate> hold_reads(ReadWorker& worker, uint64_t hold_at_bytes = 0);
// Waits until `count` workers wait at the gate.
void wait_reads_held(ReadGate& gate, int count);
// Waits until `count` workers have finished their work.
void wait_reads_finished(ReadGate& gate, int count);
void release_reads(ReadGate& gate);
// The counts, read under the gate's lock.
struct ReadGateCounts {
    int started = 0;
    int held = 0;
    int finished = 0;
    uint64_t bytes_read = 0;
};
ReadGateCounts read_gate_counts(ReadGate& gate);

// A file as the frame took it in: the bytes it came with, and the path it is at (a worker reads
// the bytes from it when none came with it), what it is taken as and who asked for it.
struct TakenFile {
    std::optional<std::string> bytes;
    std::optional<std::filesystem::path> path;
    bool too_large = false;  // already known to be over max_read_bytes, and left unread
    FileKind kind = FileKind::SavedGame;
    Asker asker;
    std::optional<FileUnreadable> unreadable;  // already known to be unreadable, and why
};

// On the worker's thread: the bytes that came with the file, else the file at its path read as
// read_file_capped reads it, in pieces, until the read is dropped (it then reads at most one
// piece more). A file that could not be read,
// or whose read was dropped, gives no bytes and is not too large.
FileRead read_taken_file(TakenFile file, ReadJob& job);

}  // namespace bm
