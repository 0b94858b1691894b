// kept_texts: another program's text that a save swapped out of a player's file and could not put
// back: moved or copied to a name of its own, or left under the temporary's name and marked as
// the player's (an attribute on the file, a line in the record of kept texts).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/kept_file.h"
#include "base/result.h"
#include "base/temporary_file.h"

namespace bm {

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
// Whether a record line's path and name are as the writer writes them: the whole path of a file
// named as the writer names a temporary (absolute, no null byte anywhere), and a file's name.
bool is_recorded_as_written(std::string_view path, std::string_view target_name);
// The record's lines that read, from its text; a line cut short by a crash, one that does not
// read, and one whose path or name is not as the writer writes them are passed by.
std::vector<KeptTextRecord> read_kept_text_records(std::string_view text);
// The record's file in the store folder, its lines as they read now, and one line as written.
std::filesystem::path kept_texts_record();
std::vector<KeptTextRecord> read_kept_texts_record();
std::string kept_text_record_line(const KeptTextRecord& kept);

// Marks the file at `path` (another program's text left under a temporary's name) as the
// player's, for the file `target_name` it was swapped out of: both marks, as far as the file
// system and the store folder take them. Whether the start-up finds it by them (the record, or
// the attribute in the store or saves folder).
bool mark_kept_text(const std::filesystem::path& path, std::string_view target_name);

// The places a kept text takes a name of its own in, in the order tried: `beside` (the folder of
// the file it was swapped out of, or the one it stands in), the saves folder, the store folder;
// each once, where it really is (real_folder).
std::vector<std::filesystem::path> kept_text_places(const std::filesystem::path& beside);

// Moves the file to the first free of the names "<stem>-changed<extension>",
// "<stem>-changed-2<extension>" ... of `target_name` in `folder` (cut to fit as a temporary's
// name is): where it went, or the system's reason.
Result<std::filesystem::path> move_to_changed_name(const MadeTemporary& file, const std::filesystem::path& folder,
                                                   std::string_view target_name);

// Another program's text, swapped out of `target`'s place and left under the temporary's name
// `swapped_out` when it could not be exchanged back (`err` why not): moved to a name of its own in
// the first of kept_text_places that takes it (copied where the move cannot reach, and taken from
// under the temporary's name where its folder lets it go). Where no place takes it, or it cannot
// leave the temporary's name, it stays there marked as the player's, so that no clean-up takes
// it (`marked` says whether the start-up finds it). The notice's record of it.
LeftFile keep_swapped_out(const std::filesystem::path& swapped_out, const std::filesystem::path& target, int err);

}  // namespace bm
