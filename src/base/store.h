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
#include <vector>

#include "base/kept_file.h"
#include "base/result.h"

namespace bm {

struct SaveWriter;

// Store entries and picked or dropped files larger than this are never read: a kept record is
// small, and reading hundreds of megabytes whole would take the game's memory with it.
inline constexpr uint64_t max_read_bytes = uint64_t{64} << 20;

// An entry that could not be read is kept under its key with this appended (and ".2", ".3" ...
// after it when an older one is kept there already).
inline constexpr std::string_view unreadable_suffix = ".unreadable";
// Kept copies of one entry, at most; past them the entry is not written over.
inline constexpr int max_kept_unreadable = 1000;
// The reason a write fails with when every place to keep the unreadable file is taken.
inline constexpr std::string_view no_place_to_keep = "1000 unreadable copies are kept already";

// Whether a record's text reads; a present value it refuses is moved aside before a write.
using RecordReads = std::function<bool(std::string_view)>;

// $BRYNDLEMARCH_DATA, else $XDG_DATA_HOME/bryndlemarch, else $HOME/.local/share/bryndlemarch,
// else the relative bryndlemarch-data; empty variables count as unset. Read afresh on every
// call, so any thread may ask.
std::filesystem::path data_dir();

// ASCII letters, digits, '-', '.' and '_' stay; every other character (a code point, not a
// byte) becomes one '_'; an empty result or one starting with '.' gets a leading '_'.
std::string file_name_for_key(std::string_view key);

// Whom a written file is for. A record of the store is the user's alone and is always 0600: the
// login token is one. A file made for the player (an exported game, a campaign file) gets the mode
// the player's umask gives any new file, and one written again keeps what it carried: its mode,
// its access list and user attributes, the flags its owner may set, its group and its owner
// (read_carried). One that cannot keep all of that, is read-only, or has a second name (a hard
// link) is not replaced.
enum class FileMode : uint8_t { Record, Player };

// Writes through a temporary file beside the target and puts it in the target's place. The
// temporary file is made afresh under a name no file has (never through a link, never over a
// file), with the mode `mode` asks for; one that keeps what the target carries is the user's
// alone (0600) until it is given that: the owner and group first, then the access list,
// attributes and flags, then the mode. Just before it takes the target's place a player's file is
// looked at again and left when anything changed it since (its text, mode, owner, attributes, or
// another file in its place). Where the file system offers it, the two files are then exchanged
// in one step and the one swapped out is looked at once more: when it is not the file looked at,
// they are exchanged back, and the player's file is left as changed; elsewhere a rename follows
// the last look. Fails with the system's error text, or with left_reason when a player's file is
// not to be replaced; a failed write leaves the target as it was and no file of its own behind.
Status write_atomic(const std::filesystem::path& path, std::string_view bytes, FileMode mode = FileMode::Record);
// write_atomic, printing "BryndleMarch: cannot write {path}: {error}" when it fails.
Status write_reporting(const std::filesystem::path& path, std::string_view bytes, FileMode mode = FileMode::Record);

// Told each step of a write that replaces a player's file, on the thread that writes, with the
// temporary file and the file it is to replace.
using ReplaceWatch = std::function<void(ReplaceStep, const std::filesystem::path& temporary,
                                        const std::filesystem::path& target)>;
// For tests only, to look at (or change) the files between the steps; the game never sets one.
// Set or cleared while no write runs; none (nullptr) is the default.
void watch_replacing(const ReplaceWatch* watch);

// A write's temporary file is named after its target: the target's whole name, '~', a mark of
// temporary_mark_length letters and digits drawn afresh for the write, and "~tmp"
// (Tale.bmcamp~k3Fz9Q~tmp). It is made only under a name no file has; a name taken is passed by.
inline constexpr std::string_view temporary_suffix = "~tmp";
inline constexpr size_t temporary_mark_length = 6;
// The name of the file that a temporary file of this name was made for; none when the name is
// not one the writer gives its temporary files.
std::optional<std::string_view> temporary_target_name(std::string_view file_name);
// Whether a file name is that of a write's temporary file in the store or saves folder: a name
// file_name_for_key can give, or a campaign file's name (campaign_file_extension after a stem
// file_stem_for_title leaves as it is), as temporary_target_name's target. Any other name is not
// the game's.
bool is_temporary_name(std::string_view file_name);

// The extension of the campaign files in the saves folder.
inline constexpr std::string_view campaign_file_extension = ".bmcamp";
// A file stem longer than this many bytes is cut (at a character's end): any script's name, a
// number and the extensions still fit the 255 bytes a file name may hold.
inline constexpr size_t max_title_stem_bytes = 120;
// The stem of a file named after a player's title (a campaign's name) in any script: its ASCII
// letters, digits, '-' and '_', and every character beyond ASCII that is seen (not
// is_hidden_code_point); everything else (spaces, '/', '.', control characters, bad UTF-8) is
// left out. At most max_title_stem_bytes; empty when nothing is left.
std::string file_stem_for_title(std::string_view title);

// A file's text told apart from another's without keeping it: its size and a hash of its bytes.
struct FilePrint {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const FilePrint&) const = default;
};
FilePrint file_print(std::string_view bytes);
// Whether the file at the path (through a link, the file it names) holds the text of `print`;
// only a file of that size is read.
bool holds_print(const std::filesystem::path& path, const FilePrint& print);

// The text the writer knows a file of its own to hold, the one it opened or last wrote at that
// path (see write_numbered); none for any other file.
using KnownText = std::function<std::optional<FilePrint>(const std::filesystem::path&)>;
// Numbered names tried for one file, at most.
inline constexpr int max_numbered_names = 1000;
// The reason a numbered write fails with when every one of those names is taken.
inline constexpr std::string_view every_name_taken_reason = "every name is taken";
// The reason a write fails with when the system takes none of its bytes.
inline constexpr std::string_view no_progress_reason = "write made no progress";
// The n-th name of a file that never replaces another: `first` itself for 1, else its stem
// followed by "-n" and its extension (a-2.bmsave).
std::filesystem::path numbered_path(const std::filesystem::path& first, int n);

// What a numbered write did. `path` is the file written (`home` itself for the home), or the one
// the write failed at last (`first` when no name was tried); `written` is true when it was
// written, else it holds the system's reason ("every name is taken" past max_numbered_names);
// `left` names every file of the writer's own that was left as it was on the way, in the order
// met, each with why.
struct NumberedWrite {
    std::filesystem::path path;
    Status written = ok_status();
    std::vector<LeftFile> left;
};
// Writes through a temporary file to the first of the numbered names of `first` that is free or
// that is a file of the writer's own (`known` gives its text) still holding what it knows; the
// names are tried in turn up to the first free one. A free name is taken only if it is still free
// at the rename, so a file made meanwhile is never replaced. Another's file there, a folder or a
// link, is passed by unseen.
// `home`, when given, is written before any of them (the file a document was opened from): when
// it is a regular file, or a link to one, that holds what `known` says; through a link, the file
// it names is written and the link stays. A home or a file of the writer's own that holds
// something else (changed outside the game), that cannot be replaced with all it carries (see
// FileMode), that is read-only, that changed when looked at again just before it is replaced, or
// that cannot be written in its place at all (its folder takes no new file, its file system is
// full) is left as it is, and the names after it are tried; a failure is the whole write's only
// when a free name in the folder of `first` cannot be written. Every file written gets `mode`.
NumberedWrite write_numbered(const std::filesystem::path& first, std::string_view bytes, const KnownText& known,
                             const std::filesystem::path& home = {}, FileMode mode = FileMode::Record);

bool is_valid_utf8(std::string_view bytes);

// What stands at a path that is no regular file.
enum class FileShape : uint8_t { File, Folder, Device, Pipe, Socket };

// Why a file could not be read: the system's error (errno) when opening or reading it failed, or
// else what stands there instead of a file.
struct FileUnreadable {
    std::filesystem::path path;
    int error = 0;
    FileShape shape = FileShape::File;
    bool operator==(const FileUnreadable&) const = default;
};
// "<path> could not be read: <why>", in the language shown now: the system's words, or what the
// path names instead of a file.
std::string unreadable_text(const FileUnreadable& why);

// What reading a file gave: its bytes, or none when it is missing, unreadable, anything but a
// regular file (a folder, a FIFO, a device), or larger than max_read_bytes (then `too_large`,
// and nothing was read). `unreadable` says why a file that is not too large gave no bytes; a read
// stopped by its caller gives neither.
struct FileRead {
    std::optional<std::string> bytes;
    bool too_large = false;
    std::optional<FileUnreadable> unreadable;
};
// The file is read in pieces of read_piece_bytes; `go_on`, when given, is asked after each
// piece with its size: false stops the read at once, with nothing read.
inline constexpr size_t read_piece_bytes = 65536;
FileRead read_file_capped(const std::filesystem::path& path, const std::function<bool(size_t)>& go_on = {});
// The bytes of read_file_capped.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// How the last write of a store entry went, for telling the player.
struct RecordWrite {
    std::string key;
    Status status = ok_status();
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
// Caches the text, then writes it; a failed write prints
// "BryndleMarch: cannot write {path}: {error}". Every write's outcome, failed or not, is kept for
// take_record_writes, so that the frame can tell the player. A text moved in goes to
// the writer as it is: a large autosave is copied once, for the cache, not twice.
void store_set(KeyValueStore& store, std::string_view key, std::string text);

// store_set for a record that must never be lost: right before the write (in order with the
// other writes), a present file that is neither blank nor read by `reads` (bytes that are not
// UTF-8 never are) is renamed to the first free of "<key>.unreadable", "<key>.unreadable.2" ...
// A rename needs no room on the disk; when it fails, the record is not written and the write
// counts as failed. A file that holds exactly the text this store last wrote for the key is its
// own and is not read by `reads` again, so a large record written often is checked once a run.
void store_replace(KeyValueStore& store, std::string_view key, std::string text, RecordReads reads);
// Moves a value that failed to load out of the way: its file is renamed as by store_replace and
// the key is absent from then on.
void store_set_aside(KeyValueStore& store, std::string_view key);
// The outcomes of the entry writes finished since the last call, oldest first.
std::vector<RecordWrite> take_record_writes(KeyValueStore& store);

// Another program's text that a write swapped out of a player's file and could not put back nor
// move to a name of its own stays under the temporary's name, marked as the player's: with this
// attribute (its value the name of the file it was swapped out of), and by a line in the record
// kept_texts_record_name in the store folder. Either mark keeps it from the start-up clean-up.
inline constexpr std::string_view kept_text_attribute = "user.bryndlemarch.kept";
inline constexpr std::string_view kept_texts_record_name = "bm.kept_texts";

// One line of that record: the kept text's file (its device and inode, so that another file
// given its name is never taken for it), where it stands, and the name of the file it was
// swapped out of.
struct KeptTextRecord {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::filesystem::path path;
    std::string target_name;
};
// The record's lines that read, from its text; a line cut short by a crash, one that does not
// read, and one naming a file that is no temporary's are passed by.
std::vector<KeptTextRecord> read_kept_text_records(std::string_view text);

// Marks the file at `path` (another program's text left under a temporary's name) as the
// player's, for the file `target_name` it was swapped out of: both marks, as far as the file
// system and the store folder take them. Whether either was made.
bool mark_kept_text(const std::filesystem::path& path, std::string_view target_name);

// A kept text the start-up found under a temporary's name: where it was, and where it is now (a
// name of its own, when a place took one at this start, else still `was`).
struct KeptText {
    std::filesystem::path was;
    std::filesystem::path path;
    bool operator==(const KeptText&) const = default;
};

// What the start-up clean-up did: the leftovers it removed, and the kept texts it found.
struct LeftoverCleanUp {
    size_t removed = 0;
    std::vector<KeptText> kept;
};

// Removes the leftover temporary files of interrupted writes in the store and saves folders: files
// named as is_temporary_name says, regular and with no other name (a hard link is not the
// writer's), never through a link, and not marked as a kept text; nothing else. Each kept text
// (marked, in these folders, or recorded, wherever it is) is moved to a name of its own in the
// first place that takes one (beside it, in the saves folder, in the store folder) and is then
// no longer recorded; one that no place takes stays as it is, still marked.
LeftoverCleanUp remove_leftover_temporaries();
// The file of `path` written as by write_reporting, after moving aside a present file that
// `reads` refuses (see store_replace). What the writer's thread runs for a record.
Status write_keeping_unreadable(const std::filesystem::path& path, std::string_view bytes, const RecordReads& reads,
                                FileMode mode = FileMode::Record);

std::optional<std::string> store_get(std::string_view key);
void store_set(std::string_view key, std::string_view text);

// Writes an exported file into the saves folder, reporting a failure like store_set; the
// result tells the player whether it was saved.
Status save_write(std::string_view name, std::string_view bytes);
// An exported saved game written on the writer's thread to the first free numbered name of `name`
// in the saves folder, never over a file there; the outcome, with the name written, arrives under
// the returned ticket with the notice "save.saved".
uint64_t queue_save_write(SaveWriter& writer, std::string_view name, std::string bytes);
// The saves folder of data_dir().
std::filesystem::path saves_folder();
// The store folder of data_dir(), where the entries and their kept unreadable copies are.
std::filesystem::path store_folder();
// Where save_write puts `name`, for telling the user.
std::string save_path_text(std::string_view name);

}  // namespace bm
