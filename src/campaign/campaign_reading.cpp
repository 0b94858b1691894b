// campaign_reading: campaign files read and checked off the thread that draws.
#include "campaign/campaign_reading.h"

#include <pthread.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include "base/lang.h"
#include "campaign/validation.h"

namespace bm {

namespace {

// One file's read. The worker writes `outcome` before it sets `done`; the frame reads it only
// after seeing `done`.
struct ReadJob {
    std::string bytes;
    CampaignReadFor read_for = CampaignReadFor::Menu;
    ReadDropped dropped = false;
    std::atomic<bool> done = false;
    CheckedCampaign outcome;
};

void run_job(ReadJob& job) {
    job.outcome = check_campaign_file(job.bytes, job.read_for, &job.dropped);
    // What nobody takes is freed here rather than in a frame.
    std::string().swap(job.bytes);
    if (job.dropped.load(std::memory_order_relaxed)) job.outcome = CheckedCampaign{};
    job.done.store(true, std::memory_order_release);
}

void run_worker(ReadJob& job) {
    pthread_setname_np(pthread_self(), "campaign reader");
    run_job(job);
}

struct Worker {
    std::unique_ptr<ReadJob> job;
    std::thread thread;  // not joinable when the job ran on the caller's thread, or was waited for
};

void join(Worker& worker) {
    if (worker.thread.joinable()) worker.thread.join();
}

}  // namespace

struct CampaignReader {
    std::optional<Worker> current;
    std::vector<Worker> dropped;  // older files' workers, joined once they have finished

    CampaignReader() = default;
    CampaignReader(const CampaignReader&) = delete;
    CampaignReader& operator=(const CampaignReader&) = delete;
    // A game closed during a read waits for the worker's current stage, a few frames at most.
    ~CampaignReader() {
        if (current) current->job->dropped.store(true);
        if (current) join(*current);
        for (Worker& worker : dropped) join(worker);
    }
};

namespace {

void join_finished(CampaignReader& reader) {
    std::erase_if(reader.dropped, [](Worker& worker) {
        if (!worker.job->done.load(std::memory_order_acquire)) return false;
        join(worker);
        return true;
    });
}

void drop_current(CampaignReader& reader) {
    if (!reader.current) return;
    reader.current->job->dropped.store(true);
    reader.dropped.push_back(std::move(*reader.current));
    reader.current.reset();
}

}  // namespace

CheckedCampaign check_campaign_file(std::string_view bytes, CampaignReadFor read_for, const ReadDropped* dropped) {
    CheckedCampaign checked;
    checked.read_for = read_for;
    checked.read = read_campaign_bytes(bytes, dropped);
    if (read_for == CampaignReadFor::Menu && checked.read.doc && !(dropped && dropped->load()))
        checked.problems = validate_campaign(checked.read.doc->missions);
    return checked;
}

CampaignLoad campaign_load_of(CheckedCampaign checked) {
    CampaignLoad out;
    Result<CampaignDoc> doc = campaign_read_result(std::move(checked.read));
    if (!doc) {
        out.toast = tr_args("campaign.invalid", {doc.error()});
        return out;
    }
    if (!checked.problems.empty()) {
        out.toast = tr_args("campaign.invalid", {problems_line(checked.problems)});
        return out;
    }
    out.toast = tr_args("campaign.loaded", {doc->name});
    out.doc = std::move(*doc);
    return out;
}

void start_campaign_reading(CampaignReading& reading, std::string bytes, CampaignReadFor read_for) {
    if (!reading.reader) reading.reader = std::make_shared<CampaignReader>();
    CampaignReader& reader = *reading.reader;
    drop_current(reader);
    join_finished(reader);
    Worker worker{std::make_unique<ReadJob>()};
    worker.job->bytes = std::move(bytes);
    worker.job->read_for = read_for;
    try {
        worker.thread = std::thread(run_worker, std::ref(*worker.job));
    } catch (const std::system_error&) {
        run_job(*worker.job);
    }
    reader.current = std::move(worker);
}

void drop_campaign_reading(CampaignReading& reading) {
    if (reading.reader) drop_current(*reading.reader);
}

std::optional<CampaignReadFor> campaign_reading_for(const CampaignReading& reading) {
    if (!reading.reader || !reading.reader->current) return std::nullopt;
    return reading.reader->current->job->read_for;
}

std::optional<CheckedCampaign> take_campaign_read(CampaignReading& reading) {
    if (!reading.reader) return std::nullopt;
    CampaignReader& reader = *reading.reader;
    join_finished(reader);
    if (!reader.current || !reader.current->job->done.load(std::memory_order_acquire)) return std::nullopt;
    join(*reader.current);
    CheckedCampaign outcome = std::move(reader.current->job->outcome);
    reader.current.reset();
    return outcome;
}

void wait_campaign_reading(CampaignReading& reading) {
    if (reading.reader && reading.reader->current) join(*reading.reader->current);
}

}  // namespace bm
