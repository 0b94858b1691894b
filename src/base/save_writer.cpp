// save_writer: the background file writer.
#include "base/save_writer.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "base/file_writer.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/set_aside.h"
#include "base/system_reason.h"

namespace bm {

namespace {

// A failed write's line on the terminal, in the language of the thread that prints it.
void print_failed_write(const std::filesystem::path& path, std::string_view reason) {
    const std::string line = tr_args("save.failed", {path.string(), reason_text(reason)});
    std::fprintf(stderr, "BryndleMarch: %s\n", line.c_str());
}

// A file that never replaces another's; `job.path` becomes the name it went to, or the one it
// failed at.
Status write_numbered_job(QueuedWrite& job) {
    NumberedWrite numbered = write_numbered(job.path, job.bytes, job.known, job.home, job.mode);
    job.path = std::move(numbered.path);
    job.left = std::move(numbered.left);
    return std::move(numbered.written);
}

// Writes one queued file and tells its outcome to whoever asked for it: the notice of a watched
// write, or the frame that takes a record's outcome, tells a failure in the player's language.
// One nobody asked about is told here, in the words of the writer's thread.
Status run_job(QueuedWrite& job) {
    if (job.make) job.bytes = job.make();
    Status status =
        job.numbered ? write_numbered_job(job) : write_keeping_unreadable(job.path, job.bytes, job.reads, job.mode);
    if (!status && job.ticket == 0 && !job.done) print_failed_write(job.path, status.error());
    if (job.done) job.done(status, job.path, job.bytes);
    return status;
}

void note_finished(SaveWriter& writer, QueuedWrite& job, Status status) {
    if (job.ticket == 0) return;
    writer.finished.push_back(FinishedWrite{job.ticket, std::move(job.path), std::move(status),
                                            std::move(job.notice_key), std::move(job.left)});
}

void run_writer(SaveWriter& writer) {
    pthread_setname_np(pthread_self(), "save writer");
    std::unique_lock<std::mutex> guard(writer.lock);
    for (;;) {
        writer.wake.wait(guard, [&] { return writer.stopping || !writer.queue.empty(); });
        if (writer.queue.empty()) return;  // stopping, and nothing left to write
        QueuedWrite job = std::move(writer.queue.front());
        writer.queue.pop_front();
        writer.writing = true;
        guard.unlock();
        Status status = run_job(job);
        guard.lock();
        writer.writing = false;
        note_finished(writer, job, std::move(status));
        if (writer.queue.empty()) writer.idle.notify_all();
    }
}

// Called with the lock held.
void start_thread(SaveWriter& writer) {
    if (writer.thread.joinable()) return;
    try {
        writer.thread = std::thread(run_writer, std::ref(writer));
    } catch (const std::system_error&) {
        // No thread to be had: the queue is written in the caller's thread below.
    }
}

// A write queued after the game has begun to end: it fails without touching the disk, and is
// told as a failed write is. Called without the lock.
void refuse(SaveWriter& writer, QueuedWrite& job) {
    const Status refused = Error{writer_closed_reason};
    print_failed_write(job.path, writer_closed_reason);
    if (job.done) job.done(refused, job.path, job.bytes);
    std::lock_guard<std::mutex> guard(writer.lock);
    note_finished(writer, job, refused);
}

uint64_t queue(SaveWriter& writer, QueuedWrite job, bool watched) {
    std::unique_lock<std::mutex> guard(writer.lock);
    uint64_t ticket = watched ? writer.next_ticket++ : 0;
    if (writer.closed) {
        guard.unlock();
        job.ticket = ticket;
        refuse(writer, job);
        return ticket;
    }
    const std::filesystem::path& path = job.path;
    // An unwatched write of the path still waiting is dropped: only the newest text of a file
    // needs to reach the disk, and it goes to the end of the queue, after the writes queued
    // before it. Only the last waiting write of the path can be dropped, so that order holds.
    auto last = std::find_if(writer.queue.rbegin(), writer.queue.rend(),
                             [&](const QueuedWrite& w) { return w.path == path; });
    if (!watched && !job.numbered && last != writer.queue.rend() && last->ticket == 0 && !last->numbered) {
        if (!job.reads) job.reads = std::move(last->reads);
        writer.queue.erase(std::next(last).base());
    }
    job.ticket = ticket;
    writer.queue.push_back(std::move(job));
    start_thread(writer);
    if (!writer.thread.joinable()) {
        // Without a thread the write happens here, still one at a time and in order.
        while (!writer.queue.empty()) {
            QueuedWrite job = std::move(writer.queue.front());
            writer.queue.pop_front();
            Status status = run_job(job);
            note_finished(writer, job, std::move(status));
        }
        return ticket;
    }
    writer.wake.notify_one();
    return ticket;
}

}  // namespace

SaveWriter::~SaveWriter() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

SaveWriter& process_writer() {
    static SaveWriter writer;
    return writer;
}

void start_writer(SaveWriter& writer) {
    std::lock_guard<std::mutex> guard(writer.lock);
    start_thread(writer);
}

void queue_write(SaveWriter& writer, std::filesystem::path path, std::string bytes) {
    queue(writer, QueuedWrite{std::move(path), std::move(bytes)}, false);
}

void queue_write(SaveWriter& writer, QueuedWrite write) { queue(writer, std::move(write), false); }

uint64_t queue_watched_write(SaveWriter& writer, std::filesystem::path path, std::string bytes) {
    return queue(writer, QueuedWrite{std::move(path), std::move(bytes)}, true);
}

uint64_t queue_watched_write(SaveWriter& writer, QueuedWrite write) { return queue(writer, std::move(write), true); }

std::vector<FinishedWrite> take_finished_writes(SaveWriter& writer) {
    std::lock_guard<std::mutex> guard(writer.lock);
    std::vector<FinishedWrite> out = std::move(writer.finished);
    writer.finished.clear();
    return out;
}

bool is_writer_idle(SaveWriter& writer) {
    std::lock_guard<std::mutex> guard(writer.lock);
    return !writer.writing && writer.queue.empty();
}

void wait_for_writes(SaveWriter& writer) {
    std::unique_lock<std::mutex> guard(writer.lock);
    writer.idle.wait(guard, [&] { return writer.queue.empty() && !writer.writing; });
}

void close_writer(SaveWriter& writer) {
    std::unique_lock<std::mutex> guard(writer.lock);
    writer.closed = true;
    writer.idle.wait(guard, [&] { return writer.queue.empty() && !writer.writing; });
}

}  // namespace bm
