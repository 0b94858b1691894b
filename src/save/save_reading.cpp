// save_reading: saved-game files read and checked off the thread that draws.
#include "save/save_reading.h"

#include "save/checked_save.h"
#include "save/save_file.h"

#include <string>
#include <utility>

namespace bm {

// The outcome is shared by the caller and the job. The job fills it on the worker thread and
// take_save_read moves it out later, while a drop releases just the caller's share, so a job still
// running writes into live memory. The asker is copied before the file is moved into the job.
void start_save_reading(SaveReading& reading, TakenFile file, SaveSource source, SaveCheck check) {
    auto outcome = std::make_shared<CheckedSave>();
    reading.outcome = outcome;
    reading.asker = file.asker;
    reading.source = source;
    start_read(reading.worker, [file = std::move(file), check = std::move(check), outcome](ReadJob& job) mutable {
        const FileRead read = read_taken_file(std::move(file), job);
        // A file over the limit leaves the outcome as it was made, with no save and the fault
        // Invalid, so it is taken as a refused save.
        if (read.too_large || is_read_dropped(job)) return;
        if (read.unreadable) {
            *outcome = CheckedSave{SaveRead{std::nullopt, SaveFault::Invalid, "unreadable", read.unreadable}, {}};
            return;
        }
        CheckedSave save{read_save_bytes(read.bytes.value_or(std::string()), &read_dropped_flag(job)), {}};
        if (check && !is_read_dropped(job)) save.checked = check(save.read);
        // What nobody takes is freed here rather than in a frame.
        if (!is_read_dropped(job)) *outcome = std::move(save);
    });
}

void drop_save_reading(SaveReading& reading) {
    drop_read(reading.worker);
    reading.outcome.reset();
    reading.asker = Asker{};
    reading.source = SaveSource::TakenFile;
}

bool save_reading_under_way(const SaveReading& reading) { return read_under_way(reading.worker); }

std::optional<CheckedSave> take_save_read(SaveReading& reading) {
    // The outcome is touched only once the worker has finished, since until then the job may still
    // be writing it.
    if (!read_finished(reading.worker)) return std::nullopt;
    end_read(reading.worker);
    CheckedSave outcome = std::move(*reading.outcome);
    reading.outcome.reset();
    return outcome;
}

void wait_save_reading(SaveReading& reading) { wait_read(reading.worker); }

}  // namespace bm
