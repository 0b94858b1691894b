// set_aside: a record's file that could not be read, renamed aside whole before anything writes
// over it, and the files so kept, for the frame to tell.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json_fault.h"
#include "base/result.h"
#include "base/temporary_file.h"

namespace bm {

// An entry that could not be read is kept under its key with this appended (and ".2", ".3" ...
// after it when an older one is kept there already).
inline constexpr std::string_view unreadable_suffix = ".unreadable";
// Kept copies of one entry, at most; past them the entry is not written over.
inline constexpr int max_kept_unreadable = 1000;
// The reason a write fails with when every place to keep the unreadable file is taken.
inline constexpr std::string_view no_place_to_keep = "1000 unreadable copies are kept already";

// Whether a record's text reads; a present value it refuses is moved aside before a write.
using RecordReads = std::function<bool(std::string_view)>;

// A file renamed aside because it could not be read, for the frame to tell in the player's words:
// `fault` is where its text stops being JSON text (at the first byte that is no character, when
// there is one), none when it is JSON text the record does not take, or was never read.
struct SetAsideFile {
    std::filesystem::path file;
    std::filesystem::path kept;
    bool too_large = false;
    std::optional<JsonFault> fault;
};

// Renames the file to the first free of "<name>.unreadable", "<name>.unreadable.2" ... beside it;
// an older kept copy is never replaced, even by a copy kept at the same moment by another process.
// The kept path, or the system's reason.
Result<std::filesystem::path> rename_aside(const std::filesystem::path& path);
// rename_aside, noting where the file went for take_set_aside_files (`too_large`: it was never
// read, being larger than max_read_bytes; `fault`: where its text stops being JSON text).
Result<std::filesystem::path> set_file_aside(const std::filesystem::path& path, bool too_large,
                                             std::optional<JsonFault> fault = std::nullopt);
// The files renamed aside since the last call (on any thread), oldest first.
std::vector<SetAsideFile> take_set_aside_files();

// The file of `path` written as by write_atomic, after moving aside a present file that is
// neither blank nor read by `reads` (bytes that are not UTF-8 never are); the outcome is told by
// whoever takes it. What the writer's thread runs for a record.
Status write_keeping_unreadable(const std::filesystem::path& path, std::string_view bytes, const RecordReads& reads,
                                FileMode mode = FileMode::Record);

}  // namespace bm
