// capped_read: reading a whole file within a limit, never waiting on a pipe and never reading what
// is no regular file, and the words that say why a file could not be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace bm {

// Store entries and picked or dropped files larger than this are never read: a kept record is
// small, and reading hundreds of megabytes whole would take the game's memory with it.
inline constexpr uint64_t max_read_bytes = uint64_t{64} << 20;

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

}  // namespace bm
