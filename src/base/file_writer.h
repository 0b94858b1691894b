// file_writer: the whole-file writer every file of the game goes through: a temporary file beside
// the target that then takes its place (exchanged with a player's file and looked at once more),
// and the numbered names a save takes when its first name is not to be written over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/kept_file.h"
#include "base/result.h"
#include "base/temporary_file.h"

namespace bm {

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
// write_atomic, telling a failure on the terminal once, in the language of the calling thread:
// "BryndleMarch: " and the "save.failed" sentence with the path and the reason.
Status write_reporting(const std::filesystem::path& path, std::string_view bytes, FileMode mode = FileMode::Record);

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

}  // namespace bm
