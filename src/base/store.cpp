// store: the key-value records and the exported files of the saves folder.
#include "base/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_writer.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/set_aside.h"
#include "base/temporary_file.h"

namespace bm {

namespace {

// What a write told the store, to be taken by the frame, and in the entry's hold; `written`, when
// set, is the text that is now in the entry's file. Once the newest write has landed, nothing of
// the entry is held any more.
void note_outcome(KeyValueStore& store, std::string_view key, uint64_t number, const Status& status,
                  std::string* written) {
    std::lock_guard<std::mutex> guard(store.lock);
    store.finished.push_back(RecordWrite{std::string(key), status});
    if (written) store.written.insert_or_assign(std::string(key), std::move(*written));
    auto it = store.held.find(key);
    if (it == store.held.end()) return;
    HeldRecord& held = it->second;
    if (status) {
        held.landed = std::max(held.landed, number);
    } else if (number > held.failed) {
        held.failed = number;
        held.reason = status.error();
    }
    if (held.landed >= held.queued) {
        held.make = nullptr;
        held.reads = nullptr;
    }
}

// `reads`, except that the text this store last wrote for the key reads without being parsed:
// the file still holding it byte for byte is the store's own.
RecordReads reads_unless_own(KeyValueStore& store, std::string key, RecordReads reads) {
    return [&store, key = std::move(key), reads = std::move(reads)](std::string_view old) {
        {
            std::lock_guard<std::mutex> guard(store.lock);
            auto it = store.written.find(key);
            if (it != store.written.end() && it->second == old) return true;
        }
        return reads(old);
    };
}

// Hands on the write numbered `number` of the entry, its text made by `make`: through the store's
// writer when it has one, so that its writes keep their order; `reads`, when set, guards an
// unreadable file as write_keeping_unreadable says.
void write_entry(KeyValueStore& store, const std::string& key, uint64_t number, std::function<std::string()> make,
                 RecordReads reads) {
    const std::filesystem::path path = store_file(key);
    const bool guarded = static_cast<bool>(reads);
    if (guarded) reads = reads_unless_own(store, key, std::move(reads));
    auto done = [&store, key, number, guarded](const Status& status, const std::filesystem::path&,
                                               std::string& written) {
        note_outcome(store, key, number, status, guarded && status.ok() ? &written : nullptr);
    };
    QueuedWrite write{path, {}, 0, std::move(reads), std::move(done)};
    write.make = std::move(make);
    if (store.writer) {
        queue_write(*store.writer, std::move(write));
        return;
    }
    write.bytes = write.make();
    write.done(write_keeping_unreadable(path, write.bytes, write.reads, FileMode::Record), path, write.bytes);
}

// The entry's newest text, held until a write of it is on the disk, and its first write handed on.
void hold_and_write(KeyValueStore& store, std::string_view key, std::function<std::string()> make,
                    RecordReads reads) {
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        HeldRecord& held = store.held[std::string(key)];
        number = ++held.queued;
        held.make = make;
        held.reads = reads;
    }
    write_entry(store, std::string(key), number, std::move(make), std::move(reads));
}

// Why a file is renamed aside.
enum class AsideWhy : uint8_t { Unreadable, TooLarge };

// Renames the entry's file to where its unreadable value is kept; true when it was there.
bool set_entry_aside(std::string_view key, AsideWhy why) {
    return set_file_aside(store_file(key), why == AsideWhy::TooLarge).ok();
}

// The entry's bytes as they are on disk; an entry too large to read is set aside and is absent.
std::optional<std::string> read_entry(std::string_view key) {
    FileRead read = read_file_capped(store_file(key));
    if (read.too_large) set_entry_aside(key, AsideWhy::TooLarge);
    return std::move(read.bytes);
}

}  // namespace

KeyValueStore& process_store() {
    static KeyValueStore store;
    return store;
}

std::optional<std::string> store_get(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    std::optional<std::string> text = read_entry(key);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    store.cache.emplace(std::string(key), *text);
    return text;
}

std::optional<std::string> store_get_bytes(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    return read_entry(key);
}

std::optional<StoredValue> store_value_source(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return StoredValue{it->second, {}};
    const std::filesystem::path path = store_file(key);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<uint64_t>(st.st_size) <= max_read_bytes) return StoredValue{std::nullopt, path};
    set_entry_aside(key, AsideWhy::TooLarge);
    return std::nullopt;
}

bool store_has(KeyValueStore& store, std::string_view key) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        if (store.cache.contains(key)) return true;
    }
    return store_value_source(store, key).has_value();
}

void store_set(KeyValueStore& store, std::string_view key, std::string text) {
    store_replace(store, key, std::move(text), nullptr);
}

void store_replace(KeyValueStore& store, std::string_view key, std::string text, RecordReads reads) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.cache.insert_or_assign(std::string(key), text);
    }
    // Held until a write of it is on the disk; each write copies it on the writer's thread.
    hold_and_write(store, key, [text = std::make_shared<const std::string>(std::move(text))] { return *text; },
                   std::move(reads));
}

void store_replace_made(KeyValueStore& store, std::string_view key, std::function<std::string()> make,
                        RecordReads reads) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.cache.erase(std::string(key));
    }
    hold_and_write(store, key, std::move(make), std::move(reads));
}

void store_set_aside(KeyValueStore& store, std::string_view key) {
    // A write of the entry still on its way would land after the rename and undo it.
    if (store.writer) wait_for_writes(*store.writer);
    std::optional<std::string> cached;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        if (auto it = store.cache.find(key); it != store.cache.end()) {
            cached = std::move(it->second);
            store.cache.erase(it);
        }
        // Nothing of it is to be written again.
        if (auto held = store.held.find(key); held != store.held.end()) store.held.erase(held);
        if (set_entry_aside(key, AsideWhy::Unreadable)) return;
    }
    // Only the cache held it (its write had failed): the text itself is kept, written back and
    // renamed to the first free place.
    const std::filesystem::path held = store_file(key);
    struct stat st {};
    if (!cached || ::lstat(held.c_str(), &st) == 0) return;  // a file that could not be moved stays
    if (Status written = write_reporting(held, *cached); written) (void)rename_aside(held);
}

std::vector<RecordWrite> take_record_writes(KeyValueStore& store) {
    std::lock_guard<std::mutex> guard(store.lock);
    std::vector<RecordWrite> out = std::move(store.finished);
    store.finished.clear();
    return out;
}

RecordOutcome record_outcome(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    auto it = store.held.find(key);
    if (it == store.held.end()) return {};
    const HeldRecord& held = it->second;
    return RecordOutcome{held.queued, held.landed, held.failed, held.reason};
}

void write_held_records(KeyValueStore& store) {
    struct Again {
        std::string key;
        uint64_t number = 0;
        std::function<std::string()> make;
        RecordReads reads;
    };
    std::vector<Again> again;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        for (auto& [key, held] : store.held) {
            // Owed, and its newest write is known to have failed (not on its way).
            if (held.failed != held.queued || held.landed >= held.queued || !held.make) continue;
            again.push_back(Again{key, ++held.queued, held.make, held.reads});
        }
    }
    for (Again& write : again) write_entry(store, write.key, write.number, std::move(write.make), std::move(write.reads));
}

std::optional<std::string> store_get(std::string_view key) { return store_get(process_store(), key); }
void store_set(std::string_view key, std::string_view text) { store_set(process_store(), key, std::string(text)); }

Status save_write(std::string_view name, std::string_view bytes) {
    return write_reporting(saves_file(name), bytes, FileMode::Player);
}

uint64_t queue_save_write(SaveWriter& writer, std::string_view name, std::string bytes) {
    QueuedWrite write{saves_file(name), std::move(bytes)};
    write.numbered = true;
    write.mode = FileMode::Player;
    write.notice_key = "save.saved";
    return queue_watched_write(writer, std::move(write));
}

}  // namespace bm
