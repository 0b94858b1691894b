// data_folder: where the game keeps the player's data (the data folder, its store and saves
// folders) and the names files take there: a key's file name, a title's file stem, a name cut to
// what a folder takes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace bm {

// $BRYNDLEMARCH_DATA, else $XDG_DATA_HOME/bryndlemarch, else $HOME/.local/share/bryndlemarch,
// else the relative bryndlemarch-data; empty variables count as unset. Read afresh on every
// call, so any thread may ask.
std::filesystem::path data_dir();
// The saves folder of data_dir().
std::filesystem::path saves_folder();
// The store folder of data_dir(), where the entries and their kept unreadable copies are.
std::filesystem::path store_folder();

// ASCII letters, digits, '-', '.' and '_' stay; every other character (a code point, not a
// byte) becomes one '_'; an empty result or one starting with '.' gets a leading '_'.
std::string file_name_for_key(std::string_view key);
// The file of a store key in the store folder, and of a save name in the saves folder.
std::filesystem::path store_file(std::string_view key);
std::filesystem::path saves_file(std::string_view name);
// Where save_write puts `name`, for telling the user.
std::string save_path_text(std::string_view name);

bool is_valid_utf8(std::string_view bytes);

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

// Whether `name` can be one file's name in a folder: not empty, neither "." nor "..", and with
// no folder separator and no null byte.
bool is_plain_file_name(std::string_view name);
// Whether the file at `path` lies in the store or the saves folder itself, where it really is:
// its folder with every link on the way resolved.
bool is_in_game_folder(const std::filesystem::path& path);

// The most bytes a file name takes in `folder` (255 where the system does not say).
size_t name_room(const std::filesystem::path& folder);
// The first characters of `name` that take at most `room` bytes (cut between characters).
std::string_view cut_to_bytes(std::string_view name, size_t room);

// One spelling of a path (absolute, without "." and ".."), for telling whether two name the same
// file.
std::filesystem::path plain_spelling(const std::filesystem::path& path);
// Where a folder really is: absolute, every link on the way resolved and each ".." taken as the
// system takes it (as far as the folders exist; the rest spelled plainly). Two spellings of one
// folder, through a link and not, give one path.
std::filesystem::path real_folder(const std::filesystem::path& folder);
// The file at `path` where it really is: its folder's real_folder, and its own name as it is (a
// link named there stays the link).
std::filesystem::path real_file(const std::filesystem::path& path);

}  // namespace bm
