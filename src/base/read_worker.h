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

#include "base/store.h"

namespace bm {

// Set by the owner when a read is no longer wanted: the work looks at it between its stages and
// may stop early with nothing.
using ReadDropped = std::atomic<bool>;

// What a worker does. It leaves its result where its owner looks once the read has finished.
using ReadWork = std::function<void(const ReadDropped&)>;

// Holds the workers of the reads started while it is set before they begin, until it is opened
// or their read is dropped, so that a test can step frames while a read is known to be under
// way. The counts are kept under `lock` and told through `changed`.
struct ReadGate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int started = 0;   // reads handed to a worker thread
    int held = 0;      // workers waiting at the gate now
    int finished = 0;  // workers past the gate that have finished their work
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

// The gate for the worker's reads from now on, closed.
std::shared_ptr<ReadGate> hold_reads(ReadWorker& worker);
// Waits until `count` workers wait at the gate.
void wait_reads_held(ReadGate& gate, int count);
void release_reads(ReadGate& gate);
// The counts, read under the gate's lock.
struct ReadGateCounts {
    int started = 0;
    int held = 0;
    int finished = 0;
};
ReadGateCounts read_gate_counts(ReadGate& gate);

// A file as the frame took it in: the bytes it came with, or the path a worker reads them from.
struct TakenFile {
    std::optional<std::string> bytes;
    std::optional<std::filesystem::path> path;
    bool too_large = false;  // already known to be over max_read_bytes, and left unread
};

// On the worker's thread: the bytes that came with the file, else the file at its path read as
// read_file_capped reads it. A file that could not be read gives no bytes and is not too large.
FileRead read_taken_file(TakenFile file);

}  // namespace bm
