// save_reading: saved-game files read and checked off the thread that draws.
#include "save/save_reading.h"

#include "save/save_file.h"

#include <string>
#include <utility>

namespace bm {

void start_save_reading(SaveReading& reading, TakenFile file) {
    auto outcome = std::make_shared<SaveRead>();
    reading.outcome = outcome;
    start_read(reading.worker, [file = std::move(file), outcome](const ReadDropped& dropped) mutable {
        const FileRead read = read_taken_file(std::move(file));
        if (read.too_large || dropped.load(std::memory_order_relaxed)) return;
        SaveRead checked = read_save_bytes(read.bytes.value_or(std::string()));
        // What nobody takes is freed here rather than in a frame.
        if (!dropped.load(std::memory_order_relaxed)) *outcome = std::move(checked);
    });
}

bool save_reading_under_way(const SaveReading& reading) { return read_under_way(reading.worker); }

std::optional<SaveRead> take_save_read(SaveReading& reading) {
    if (!read_finished(reading.worker)) return std::nullopt;
    end_read(reading.worker);
    SaveRead outcome = std::move(*reading.outcome);
    reading.outcome.reset();
    return outcome;
}

void wait_save_reading(SaveReading& reading) { wait_read(reading.worker); }

}  // namespace bm
