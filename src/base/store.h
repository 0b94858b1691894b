// store: the key-value records, one file per key in the store folder, cached for the run, and the
// exported files of the saves folder. Each caller includes the other rooms of the store it uses
// (the data folder, the writers, the capped reader, the kept texts, the start-up clean-up).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/set_aside.h"

namespace bm {

struct SaveWriter;

// How the last write of a store entry went, for telling the player.
struct RecordWrite {
    std::string key;
    Status status = ok_status();
};

// An entry's writes in this run, numbered from 1 as they are handed on. Until a write of its newest
// text lands, the entry is held: how that text is made and the guard it is written with stay here,
// so that it can be written again.
struct HeldRecord {
    uint64_t queued = 0;
    uint64_t landed = 0;
    uint64_t failed = 0;
    // Why the newest failed write failed.
    std::string reason;
    std::function<std::string()> make;
    RecordReads reads;
};

// How an entry's writes have gone so far (all 0 for one not written in this run).
struct RecordOutcome {
    uint64_t queued = 0;
    uint64_t landed = 0;
    uint64_t failed = 0;
    std::string reason;
    // The newest outcome is a failure, and no write has landed since: its file does not hold the
    // text the run gave it.
    bool unkept() const { return failed > landed; }
};

// Text by key, cached for the run. Values that were read or written stay in the cache; values
// that were missing or unreadable are looked for again on the next read.
// With a writer, the files are written on its thread in the order set; without one, in the
// caller's thread.
struct KeyValueStore {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> cache;
    SaveWriter* writer = nullptr;
    // The outcomes of the entry writes finished since take_record_writes, oldest first.
    std::vector<RecordWrite> finished;
    // For each entry written with a reader, the text its last successful write put in its file.
    std::map<std::string, std::string, std::less<>> written;
    std::map<std::string, HeldRecord, std::less<>> held;
};

// The one store of the process, created on first use.
KeyValueStore& process_store();

// None when the key's file is missing, unreadable or not UTF-8. An entry larger than
// max_read_bytes is renamed aside as by store_set_aside, unread, and is absent.
std::optional<std::string> store_get(KeyValueStore& store, std::string_view key);
// The entry's bytes, UTF-8 or not (the cached text when there is one); nothing is cached.
std::optional<std::string> store_get_bytes(KeyValueStore& store, std::string_view key);
// Where a value is to be read from off the store's lock: the cached text, copied, else the
// entry's file, which is not read here.
struct StoredValue {
    std::optional<std::string> cached;
    std::filesystem::path file;
};
// None when the key has no value, as store_has says (a file larger than max_read_bytes is set
// aside).
std::optional<StoredValue> store_value_source(KeyValueStore& store, std::string_view key);
// Whether the key has a value, without reading it: a cached one, or a regular file not larger
// than max_read_bytes (a larger one is set aside as by store_get).
bool store_has(KeyValueStore& store, std::string_view key);
// Caches the text, then writes it. Every write's outcome, failed or not, is kept for
// take_record_writes, so that the frame tells the player, once and in their language (nothing is
// printed before that). A text moved in goes to
// the writer as it is: a large autosave is copied once, for the cache, not twice.
void store_set(KeyValueStore& store, std::string_view key, std::string text);

// store_set for a record that must never be lost: right before the write (in order with the
// other writes), a present file that is neither blank nor read by `reads` (bytes that are not
// UTF-8 never are) is renamed to the first free of "<key>.unreadable", "<key>.unreadable.2" ...
// A rename needs no room on the disk; when it fails, the record is not written and the write
// counts as failed. A file that holds exactly the text this store last wrote for the key is its
// own and is not read by `reads` again, so a large record written often is checked once a run.
void store_replace(KeyValueStore& store, std::string_view key, std::string text, RecordReads reads);
// store_replace for a record whose text `make` makes on the writer's thread, right before the
// write, so that a large record never holds the frame (in the caller's thread without a writer).
// The key leaves the store's cache: a read goes to the file. `make` is called again for each write
// of it again (write_held_records).
void store_replace_made(KeyValueStore& store, std::string_view key, std::function<std::string()> make,
                        RecordReads reads);
// Moves a value that failed to load out of the way: its file is renamed as by store_replace and
// the key is absent from then on.
void store_set_aside(KeyValueStore& store, std::string_view key);
// The outcomes of the entry writes finished since the last call, oldest first.
std::vector<RecordWrite> take_record_writes(KeyValueStore& store);
// How the entry's writes have gone in this run.
RecordOutcome record_outcome(KeyValueStore& store, std::string_view key);
// Every entry whose newest write failed is handed on again, with the same text and guard; an entry
// with a write still on its way waits for it. Only queues: the text is made on the writer's thread.
void write_held_records(KeyValueStore& store);

std::optional<std::string> store_get(std::string_view key);
void store_set(std::string_view key, std::string_view text);

// Writes an exported file into the saves folder, reporting a failure like store_set; the
// result tells the player whether it was saved.
Status save_write(std::string_view name, std::string_view bytes);
// An exported saved game written on the writer's thread to the first free numbered name of `name`
// in the saves folder, never over a file there; the outcome, with the name written, arrives under
// the returned ticket with the notice "save.saved".
uint64_t queue_save_write(SaveWriter& writer, std::string_view name, std::string bytes);

}  // namespace bm
