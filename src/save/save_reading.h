// save_reading: a saved-game file read and checked on a thread of its own, so that the frames go
// on while a large file is taken in; the shell installs what was read.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/read_worker.h"

namespace bm {

struct SaveRead;     // save_file.h
struct CheckedSave;  // checked_save.h

// What the caller makes of a save on the worker's thread too, beside the read (a check of what
// this layer does not know, such as the campaign the save names), handed back with it.
using SaveCheck = std::function<std::any(const SaveRead& read)>;

// Where a saved game being read comes from: a file the player picked or dropped, or the stored
// autosave that Continue loads (which, refused, is kept aside).
enum class SaveSource : uint8_t { TakenFile, Autosave };

// The newest saved game taken in: its worker, where the worker leaves its result, who asked for
// it and where it comes from.
struct SaveReading {
    ReadWorker worker{nullptr, "save reader"};
    std::shared_ptr<CheckedSave> outcome;
    Asker asker;
    SaveSource source = SaveSource::TakenFile;
};

// Starts reading the file (its bytes, or the file at its path) as read_save_bytes reads them,
// then `check` on what was read, on a thread of its own, and returns at once. A file over
// max_read_bytes is refused unread as an invalid save. A read still under way is dropped, so the
// newest save wins; a dropped read stops within a piece of its file or an item of its text.
void start_save_reading(SaveReading& reading, TakenFile file, SaveSource source, SaveCheck check = {});

// Drops the read under way, if any: its result never comes.
void drop_save_reading(SaveReading& reading);

// Whether a read is under way, or finished and not yet taken.
bool save_reading_under_way(const SaveReading& reading);

// The finished read, once; none while it runs or when nothing was started. Never waits. The
// save it holds was read on another thread: installing it sets this thread's map size.
std::optional<CheckedSave> take_save_read(SaveReading& reading);

// Waits until the read under way has finished (tests and benchmarks).
void wait_save_reading(SaveReading& reading);

}  // namespace bm
