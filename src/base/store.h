// store: the user's data folder, the key-value store with one file per key, and crash-safe writes.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace bm {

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

// The temporary file of a write: the target's whole name followed by "~tmp". No key or save name
// can end so ('~' never survives file_name_for_key), so a write never touches another entry.
std::filesystem::path temporary_path_for(const std::filesystem::path& path);

bool is_valid_utf8(std::string_view bytes);

// The whole content of a regular file, or none when it is missing, unreadable or anything else
// (a folder, a FIFO, a device).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Text by key, cached for the run. Values that were read or written stay in the cache; values
// that were missing or unreadable are looked for again on the next read.
struct KeyValueStore {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> cache;
};

// The one store of the process, created on first use.
KeyValueStore& process_store();

// None when the key's file is missing, unreadable or not UTF-8.
std::optional<std::string> store_get(KeyValueStore& store, std::string_view key);
// Caches the text, then writes it; a failed write prints
// "BryndleMarch: cannot write {path}: {error}" and is otherwise ignored.
void store_set(KeyValueStore& store, std::string_view key, std::string_view text);

std::optional<std::string> store_get(std::string_view key);
void store_set(std::string_view key, std::string_view text);

// Writes an exported file into the saves folder, reporting a failure like store_set.
void save_write(std::string_view name, std::string_view bytes);
// Where save_write puts `name`, for telling the user.
std::string save_path_text(std::string_view name);

}  // namespace bm
