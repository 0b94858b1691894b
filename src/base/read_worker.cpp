// read_worker: files read and checked off the frame's thread.
#include "base/read_worker.h"

#include <pthread.h>

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace bm {

// One read. The worker runs `work` before it sets `done`; the owner looks at the result only
// after seeing `done`.
struct ReadJob {
    ReadWork work;
    ReadDropped dropped = false;
    std::atomic<bool> done = false;
    std::shared_ptr<ReadGate> gate;
    bool at_gate = false;  // under the gate's lock: the worker waits there and counts as held
    const char* thread_name = "file reader";
};

bool is_read_dropped(const ReadJob& job) { return job.dropped.load(std::memory_order_relaxed); }

const ReadDropped& read_dropped_flag(const ReadJob& job) { return job.dropped; }

namespace {

void run_job(ReadJob& job) {
    job.work(job);
    // What the work held is freed here rather than in a frame.
    job.work = nullptr;
    job.done.store(true, std::memory_order_release);
}

// A dropped read's worker is no longer held: it goes on, and stops counting at once.
void leave_gate(ReadJob& job) {
    if (!job.at_gate) return;
    job.at_gate = false;
    --job.gate->held;
    job.gate->changed.notify_all();
}

// Under the gate's lock: waits there until the gate opens or the read is dropped.
void wait_at_gate(ReadJob& job, std::unique_lock<std::mutex>& guard) {
    ReadGate& gate = *job.gate;
    const auto may_go = [&] { return gate.open || job.dropped.load(); };
    if (may_go()) return;
    job.at_gate = true;
    ++gate.held;
    gate.changed.notify_all();
    gate.changed.wait(guard, may_go);
    leave_gate(job);
}

void pass_gate(ReadJob& job) {
    std::unique_lock<std::mutex> guard(job.gate->lock);
    if (job.gate->hold_at_bytes == 0) wait_at_gate(job, guard);
}

// After a piece of a file: counted, and held there once the gate's bytes are reached.
void note_piece(ReadJob& job, size_t bytes) {
    ReadGate& gate = *job.gate;
    std::unique_lock<std::mutex> guard(gate.lock);
    gate.bytes_read += bytes;
    gate.changed.notify_all();
    if (gate.hold_at_bytes != 0 && gate.bytes_read >= gate.hold_at_bytes) wait_at_gate(job, guard);
}

void note_finished(ReadGate& gate) {
    std::lock_guard<std::mutex> guard(gate.lock);
    ++gate.finished;
    gate.changed.notify_all();
}

void run_worker(ReadJob& job) {
    pthread_setname_np(pthread_self(), job.thread_name);
    if (job.gate) pass_gate(job);
    run_job(job);
    if (job.gate) note_finished(*job.gate);
}

struct Worker {
    std::unique_ptr<ReadJob> job;
    std::thread thread;  // not joinable when the job ran on the owner's thread, or was waited for
};

void join(Worker& worker) {
    if (worker.thread.joinable()) worker.thread.join();
}

void mark_dropped(ReadJob& job) {
    if (!job.gate) {
        job.dropped.store(true);
        return;
    }
    // A worker held at the gate goes on once its read is dropped.
    std::lock_guard<std::mutex> guard(job.gate->lock);
    job.dropped.store(true);
    leave_gate(job);
    job.gate->changed.notify_all();
}

}  // namespace

struct ReadThreads {
    std::optional<Worker> current;
    std::vector<Worker> dropped;  // older reads' workers, joined once they have finished

    ReadThreads() = default;
    ReadThreads(const ReadThreads&) = delete;
    ReadThreads& operator=(const ReadThreads&) = delete;
    ~ReadThreads() {
        if (current) mark_dropped(*current->job);
        if (current) join(*current);
        for (Worker& worker : dropped) join(worker);
    }
};

namespace {

void join_finished(ReadThreads& threads) {
    std::erase_if(threads.dropped, [](Worker& worker) {
        if (!worker.job->done.load(std::memory_order_acquire)) return false;
        join(worker);
        return true;
    });
}

void drop_current(ReadThreads& threads) {
    if (!threads.current) return;
    mark_dropped(*threads.current->job);
    threads.dropped.push_back(std::move(*threads.current));
    threads.current.reset();
}

void note_started(ReadGate& gate, int change) {
    std::lock_guard<std::mutex> guard(gate.lock);
    gate.started += change;
    gate.changed.notify_all();
}

}  // namespace

void start_read(ReadWorker& worker, ReadWork work) {
    if (!worker.threads) worker.threads = std::make_shared<ReadThreads>();
    ReadThreads& threads = *worker.threads;
    drop_current(threads);
    join_finished(threads);
    Worker started{std::make_unique<ReadJob>()};
    ReadJob& job = *started.job;
    job.work = std::move(work);
    job.gate = worker.gate;
    job.thread_name = worker.thread_name;
    if (job.gate) note_started(*job.gate, 1);
    try {
        started.thread = std::thread(run_worker, std::ref(job));
    } catch (const std::system_error&) {
        if (job.gate) note_started(*job.gate, -1);
        job.gate.reset();
        run_job(job);
    }
    threads.current = std::move(started);
}

void drop_read(ReadWorker& worker) {
    if (worker.threads) drop_current(*worker.threads);
}

bool read_under_way(const ReadWorker& worker) { return worker.threads && worker.threads->current; }

bool read_finished(const ReadWorker& worker) {
    return read_under_way(worker) && worker.threads->current->job->done.load(std::memory_order_acquire);
}

void end_read(ReadWorker& worker) {
    if (!worker.threads) return;
    ReadThreads& threads = *worker.threads;
    join_finished(threads);
    if (!threads.current) return;
    join(*threads.current);
    threads.current.reset();
}

void wait_read(ReadWorker& worker) {
    if (read_under_way(worker)) join(*worker.threads->current);
}

std::shared_ptr<ReadGate> hold_reads(ReadWorker& worker, uint64_t hold_at_bytes) {
    worker.gate = std::make_shared<ReadGate>();
    worker.gate->hold_at_bytes = hold_at_bytes;
    return worker.gate;
}

void wait_reads_held(ReadGate& gate, int count) {
    std::unique_lock<std::mutex> guard(gate.lock);
    gate.changed.wait(guard, [&] { return gate.held >= count; });
}

void wait_reads_finished(ReadGate& gate, int count) {
    std::unique_lock<std::mutex> guard(gate.lock);
    gate.changed.wait(guard, [&] { return gate.finished >= count; });
}

void release_reads(ReadGate& gate) {
    std::lock_guard<std::mutex> guard(gate.lock);
    gate.open = true;
    gate.changed.notify_all();
}

ReadGateCounts read_gate_counts(ReadGate& gate) {
    std::lock_guard<std::mutex> guard(gate.lock);
    return ReadGateCounts{gate.started, gate.held, gate.finished, gate.bytes_read};
}

FileRead read_taken_file(TakenFile file, ReadJob& job) {
    if (file.too_large) return FileRead{std::nullopt, true};
    if (file.unreadable) return FileRead{std::nullopt, false, std::move(file.unreadable)};
    if (file.bytes) return FileRead{std::move(file.bytes), false};
    if (!file.path) return FileRead{};
    return read_file_capped(*file.path, [&job](size_t bytes) {
        if (job.gate) note_piece(job, bytes);
        return !is_read_dropped(job);
    });
}

}  // namespace bm
