// store: the user's data folder, the key-value store with one file per key, and crash-safe writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace bm {

struct SaveWriter;

// Store entries and picked or dropped files larger than this are never read: a kept record is
// small, and reading hundreds of megabytes whole would take the game's memory with it.
inline constexpr uint64_t max_read_bytes = uint64_t{64} << 20;

// Beside an entry that could not be read its bytes are kept under its key with this appended.
inline constexpr std::string_view unreadable_suffix = ".unreadable";

// $BRYNDLEMARCH_DATA, else $XDG_DATA_HOME/bryndlemarch, else $HOME/.local/share/bryndlemarch,
// else the relative bryndlemarch-data; empty variables count as unset. Read afresh on every
// call, so any thread may ask.
std::filesystem::path data_dir();

// ASCII letters, digits, '-', '.' and '_' stay; every other character (a code point, not a
// byte) becomes one '_'; an empty result or one starting with '.' gets a leading '_'.
std::string file_name_for_key(std::string_view key);

// Writes through a temporary file beside the target and renames it over the target. The
// temporary file is made afresh with mode 0600 (never through a link), because store files hold
// the login token. Fails with the system's error text; a failed write leaves the target as it was.
Status write_atomic(const std::filesystem::path& path, std::string_view bytes);
// write_atomic, printing "BryndleMarch: cannot write {path}: {error}" when it fails.
Status write_reporting(const std::filesystem::path& path, std::string_view bytes);

// The temporary file of a write: the target's whole name followed by "~tmp". No key or save name
// can end so ('~' never survives file_name_for_key), so a write never touches another entry.
std::filesystem::path temporary_path_for(const std::filesystem::path& path);

bool is_valid_utf8(std::string_view bytes);

// What reading a file gave: its bytes, or none when it is missing, unreadable, anything but a
// regular file (a folder, a FIFO, a device), or larger than max_read_bytes (then `too_large`,
// and nothing was read).
struct FileRead {
    std::optional<std::string> bytes;
    bool too_large = false;
};
FileRead read_file_capped(const std::filesystem::path& path);
// The bytes of read_file_capped.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Text by key, cached for the run. Values that were read or written stay in the cache; values
// that were missing or unreadable are looked for again on the next read.
// With a writer, the files are written on its thread in the order set; without one, in the
// caller's thread.
struct KeyValueStore {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> cache;
    SaveWriter* writer = nullptr;
};

// The one store of the process, created on first use.
KeyValueStore& process_store();

// None when the key's file is missing, unreadable or not UTF-8. An entry larger than
// max_read_bytes is renamed aside as by store_set_aside, unread, and is absent.
std::optional<std::string> store_get(KeyValueStore& store, std::string_view key);
// The entry's bytes, UTF-8 or not (the cached text when there is one); nothing is cached.
std::optional<std::string> store_get_bytes(KeyValueStore& store, std::string_view key);
// Whether the key has a value, without reading it: a cached one, or a regular file not larger
// than max_read_bytes (a larger one is set aside as by store_get).
bool store_has(KeyValueStore& store, std::string_view key);
// Caches the text, then writes it; a failed write prints
// "BryndleMarch: cannot write {path}: {error}" and is otherwise ignored. A text moved in goes to
// the writer as it is: a large autosave is copied once, for the cache, not twice.
void store_set(KeyValueStore& store, std::string_view key, std::string text);

// Before a record is written over: when its present value is neither blank nor readable by
// `reads` (bytes that are not UTF-8 never are), its bytes are kept under the key with
// ".unreadable" appended, unless an earlier copy is kept there already.
void keep_unreadable(KeyValueStore& store, std::string_view key, const std::function<bool(std::string_view)>& reads);
// Moves a value that failed to load out of the way: its file is renamed to the key with
// ".unreadable" appended (".unreadable.2" and on when an older copy is kept there, which is
// never written over) and the key is absent from then on.
void store_set_aside(KeyValueStore& store, std::string_view key);

std::optional<std::string> store_get(std::string_view key);
void store_set(std::string_view key, std::string_view text);

// Writes an exported file into the saves folder, reporting a failure like store_set; the
// result tells the player whether it was saved.
Status save_write(std::string_view name, std::string_view bytes);
// The same on the writer's thread; the result arrives under the returned ticket.
uint64_t queue_save_write(SaveWriter& writer, std::string_view name, std::string bytes);
// Where save_write puts `name`, for telling the user.
std::string save_path_text(std::string_view name);

}  // namespace bm
