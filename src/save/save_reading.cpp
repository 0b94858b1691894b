// save_reading: saved-game files read and checked off the thread that draws.
#include "save/save_reading.h"

#include "save/checked_save.h"
#include "save/save_file.h"

#include <string>
#include <utility>

namespace bm {

void start_save_reading(SaveReading& reading, TakenFile file, SaveCheck check) {
    auto outcome = std::make_shared<CheckedSave>();
    reading.outcome = outcome;
    start_read(reading.worker, [file = std::move(file), check = std::move(check),
                                outcome](const ReadDropped& dropped) mutable {
        const FileRead read = read_taken_file(std::move(file));
        if (read.too_large || dropped.load(std::memory_order_relaxed)) return;
        CheckedSave save{read_save_bytes(read.bytes.value_or(std::string())), {}};
        if (check && !dropped.load(std::memory_order_relaxed)) save.checked = check(save.read);
        // What nobody takes is freed here rather than in a frame.
        if (!dropped.load(std::memory_order_relaxed)) *outcome = std::move(save);
    });
}

void drop_save_reading(SaveReading& reading) {
    drop_read(reading.worker);
    reading.outcome.reset();
}

bool save_reading_under_way(const SaveReading& reading) { return read_under_way(reading.worker); }

std::optional<CheckedSave> take_save_read(SaveReading& reading) {
    if (!read_finished(reading.worker)) return std::nullopt;
    end_read(reading.worker);
    CheckedSave outcome = std::move(*reading.outcome);
    reading.outcome.reset();
    return outcome;
}

void wait_save_reading(SaveReading& reading) { wait_read(reading.worker); }

}  // namespace bm
