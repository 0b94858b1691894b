// temporary_file: a write's temporary file beside its target: its name, made afresh under a name
// no file has, given what the file it replaces carries, written and flushed, renamed to a free
// name, and removed only when it is still the file made.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/kept_file.h"
#include "base/result.h"

namespace bm {

// Whom a written file is for. A record of the store is the user's alone and is always 0600: the
// login token is one. A file made for the player (an exported game, a campaign file) gets the mode
// the player's umask gives any new file, and one written again keeps what it carried: its mode,
// its access list and user attributes, the flags its owner may set, its group and its owner
// (read_carried). One that cannot keep all of that, is read-only, or has a second name (a hard
// link) is not replaced.
enum class FileMode : uint8_t { Record, Player };

// A write's temporary file is named after its target: the target's whole name, '~', a mark of
// temporary_mark_length letters and digits drawn afresh for the write, and "~tmp"
// (Tale.bmcamp~k3Fz9Q~tmp). It is made only under a name no file has; a name taken is passed by.
inline constexpr std::string_view temporary_suffix = "~tmp";
inline constexpr size_t temporary_mark_length = 6;
// The name the writer gives the temporary file for a file whose name begins with `stem` (the
// target's whole name, or as much of it as its folder takes beside the rest), with `mark`.
std::string temporary_name(std::string_view stem, std::string_view mark);
// The name of the file that a temporary file of this name was made for (as much of it as the
// temporary's name holds); none when the name is not one temporary_name gives for a file's name.
std::optional<std::string_view> temporary_target_name(std::string_view file_name);
// Whether a file name is one the writer gives a temporary file, for a file of any name.
bool is_writer_temporary_name(std::string_view file_name);
// Whether a file name is that of a write's temporary file in the store or saves folder: a name
// file_name_for_key can give, or a campaign file's name (campaign_file_extension after a stem
// file_stem_for_title leaves as it is), as temporary_target_name's target. Any other name is not
// the game's.
bool is_temporary_name(std::string_view file_name);

// Told each step of a write that replaces a player's file, on the thread that writes, with the
// temporary file and the file it is to replace.
using ReplaceWatch = std::function<void(ReplaceStep, const std::filesystem::path& temporary,
                                        const std::filesystem::path& target)>;
// For tests only, to look at (or change) the files between the steps; the game never sets one.
// Set or cleared while no write runs; none (nullptr) is the default.
void watch_replacing(const ReplaceWatch* watch);
// Tells the watch, if any, of a step.
void reach(ReplaceStep step, const std::filesystem::path& temporary, const std::filesystem::path& target);

// Numbered names tried for one file, at most (a saved game's "-2", "-3" ..., a kept text's
// changed names).
inline constexpr int max_numbered_names = 1000;

// The system's words for errno `err`.
Status error_from(int err);
// All of `bytes` to `fd`, past short writes and interruptions.
Status write_all(int fd, std::string_view bytes);
// Makes a rename in the file's folder last. The file is already in place, so a folder that
// cannot be synced (some file systems refuse) is not a failed write.
void sync_folder(const std::filesystem::path& path);
// The folder of `path` with its missing ancestors.
Status make_parent_folder(const std::filesystem::path& path);

// A file known by its name and its inode, as made or looked at: only that file is ever removed or
// renamed under its name.
struct MadeTemporary {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
};
MadeTemporary file_at(const std::filesystem::path& path, const struct stat& st);
// Removes the file at made.path when it is still the file made.
void remove_made(const MadeTemporary& made);

// How a write's temporary file is made: the permission bits it is made with, and what the file
// it replaces carried, given to it before it takes that file's name.
struct TemporaryPlan {
    mode_t made = 0600;
    std::optional<CarriedFile> carried;
    // The file at the target is not to be replaced.
    std::optional<LeftBecause> left;
};
// A record is made 0600 whatever the umask. A player's new file is made 0666 less the umask (or
// as the folder's default ACL says), as any program's saved file is.
TemporaryPlan new_file_plan(FileMode mode);
// A player's file that is there keeps what it carries (read_carried), and its text is the
// user's alone until it is given that; one that is not to be replaced says why.
TemporaryPlan plan_temporary(const std::filesystem::path& target, FileMode mode);

// How the write of one file went: written, or why not. A file left as it is has `left` set, the
// place itself among the reasons (Folder, NotWritten); `written` holds the words of the "cannot
// write" line either way: the system's, or left_reason.
struct FileWrite {
    Status written = ok_status();
    std::optional<LeftBecause> left;
    // Written, but what another program had put there meanwhile is kept elsewhere: told beside
    // the save.
    std::optional<LeftFile> aside;
};
FileWrite file_written();
FileWrite left_as_it_is(LeftBecause why);
// The place refused the file (`why` Folder or NotWritten) with the system's error `err`.
FileWrite refused_by_place(LeftBecause why, int err);

// The temporary file written and closed, or why not.
struct TemporaryWrite {
    std::optional<MadeTemporary> made;
    FileWrite failed;
};
// Makes the temporary file for `target`, gives it what the file it is to replace carried, writes
// the bytes and flushes them to the disk. A failure removes it again: nothing is left behind.
TemporaryWrite write_temporary(const std::filesystem::path& target, std::string_view bytes, const TemporaryPlan& plan);

// Whether renameat2 refused a kind of rename because the file system does not offer it.
bool is_rename_kind_missing(int err);
// Renames the made file to `to` unless `to` exists: 0, or the errno (EEXIST when it exists).
int rename_if_free(const MadeTemporary& made, const std::filesystem::path& to);

}  // namespace bm
