// campaign_reading: campaign files read and checked off the thread that draws.
#include "campaign/campaign_reading.h"

#include <utility>

#include "base/capped_read.h"
#include "base/lang.h"
#include "campaign/campaign_saving.h"
#include "campaign/validation.h"

namespace bm {

// Splits loading into two halves: a worker's job gathers, parses and checks the bytes into a
// CheckedCampaign, and campaign_load_of turns that into a document or a failure toast in the
// current language. The job and its CampaignReading share one outcome, which take_campaign_read
// moves out once the worker has finished. A document read for the menu is also validated, unless
// the read was dropped meanwhile.
CheckedCampaign check_campaign_file(std::string_view bytes, CampaignReadFor read_for, const ReadDropped* dropped) {
    CheckedCampaign checked;
    checked.read_for = read_for;
    checked.read = read_campaign_bytes(bytes, dropped);
    if (read_for == CampaignReadFor::Menu && checked.read.doc && !(dropped && dropped->load()))
        checked.problems = campaign_problems(checked.read.doc->missions);
    return checked;
}

// A read fault is told before validation problems, and either one leaves `doc` empty.
CampaignLoad campaign_load_of(CheckedCampaign checked) {
    CampaignLoad out;
    Result<CampaignDoc> doc = campaign_read_result(std::move(checked.read));
    if (!doc) {
        out.toast = tr_args("campaign.invalid", {doc.error()});
        return out;
    }
    if (!checked.problems.empty()) {
        out.toast = tr_args("campaign.invalid", {problems_line(problem_texts(checked.problems))});
        return out;
    }
    // The toast needs the name, so it is built before the document is moved out.
    out.toast = tr_args("campaign.loaded", {doc->name});
    out.doc = std::move(*doc);
    return out;
}

namespace {

CheckedCampaign check_taken_file(TakenFile file, CampaignReadFor read_for, ReadJob& job) {
    // Copied first, because the next line moves `file` away and the path is needed again after the
    // check.
    std::optional<std::filesystem::path> from = file.path;
    const FileRead read = read_taken_file(std::move(file), job);
    if (read.too_large || read.unreadable) {
        CheckedCampaign refused;
        refused.read_for = read_for;
        if (read.too_large) refused.read.limit = CampaignLimit::FileBytes;
        refused.read.unreadable = read.unreadable;
        return refused;
    }
    // The view points into `read`, which must outlive the check; a result without bytes is checked
    // as an empty text.
    const std::string_view bytes = read.bytes ? std::string_view(*read.bytes) : std::string_view();
    CheckedCampaign checked = check_campaign_file(bytes, read_for, &read_dropped_flag(job));
    // Saved again, it writes the file it came from, while that file still holds these bytes.
    if (checked.read.doc && from) note_opened_from(*checked.read.doc, *from, bytes);
    return checked;
}

}  // namespace

void start_campaign_reading(CampaignReading& reading, TakenFile file, CampaignReadFor read_for) {
    auto outcome = std::make_shared<CheckedCampaign>();
    reading.read_for = read_for;
    reading.outcome = outcome;
    // Taken before `file` is moved into the job.
    reading.asker = file.asker;
    // The job holds its own share of the outcome, so it still has an object to write to if the
    // reading drops its pointer. `mutable` lets it move the captured file out.
    start_read(reading.worker, [file = std::move(file), read_for, outcome](ReadJob& job) mutable {
        CheckedCampaign checked = check_taken_file(std::move(file), read_for, job);
        // What nobody takes is freed here rather than in a frame.
        if (!is_read_dropped(job)) *outcome = std::move(checked);
    });
}

void start_campaign_reading(CampaignReading& reading, std::string bytes, CampaignReadFor read_for, Asker asker) {
    TakenFile file{std::move(bytes)};
    file.kind = FileKind::Campaign;
    file.asker = asker;
    start_campaign_reading(reading, std::move(file), read_for);
}

void drop_campaign_reading(CampaignReading& reading) {
    drop_read(reading.worker);
    reading.outcome.reset();
    reading.asker = Asker{};
}

std::optional<CampaignReadFor> campaign_reading_for(const CampaignReading& reading) {
    // `read_for` keeps its last value after a read ends, so it counts only while one is under way.
    if (!read_under_way(reading.worker)) return std::nullopt;
    return reading.read_for;
}

std::optional<CheckedCampaign> take_campaign_read(CampaignReading& reading) {
    if (!read_finished(reading.worker)) return std::nullopt;
    end_read(reading.worker);
    // Moved out only after the worker has finished, since the job fills the outcome without a
    // lock.
    CheckedCampaign outcome = std::move(*reading.outcome);
    reading.outcome.reset();
    return outcome;
}

void wait_campaign_reading(CampaignReading& reading) { wait_read(reading.worker); }

}  // namespace bm
