// set_aside: unreadable records renamed aside, and the writes that keep them.
#include "base/set_aside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_writer.h"
#include "base/json_reader.h"
#include "base/utf8.h"

namespace bm {

namespace {

// The files renamed aside and not yet told.
struct SetAsideFiles {
    std::mutex lock;
    std::vector<SetAsideFile> files;
};

SetAsideFiles& set_aside_files() {
    static SetAsideFiles files;
    return files;
}

}  // namespace

Result<std::filesystem::path> rename_aside(const std::filesystem::path& path) {
    const std::string base = path.filename().string() + std::string(unreadable_suffix);
    for (int n = 1; n <= max_kept_unreadable; ++n) {
        const std::filesystem::path aside = path.parent_path() / (n == 1 ? base : base + "." + std::to_string(n));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return Error{std::strerror(errno)};
        // A file system without the no-replace rename: look first, then rename.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return Error{std::strerror(errno)};
    }
    return Error{std::string(no_place_to_keep)};
}

// Noted for the frame to tell in the player's words (a thread other than the frame's has English).
Result<std::filesystem::path> set_file_aside(const std::filesystem::path& path, bool too_large,
                                             std::optional<JsonFault> fault) {
    Result<std::filesystem::path> aside = rename_aside(path);
    if (aside) {
        SetAsideFiles& noted = set_aside_files();
        std::lock_guard<std::mutex> guard(noted.lock);
        noted.files.push_back(SetAsideFile{path, *aside, too_large, fault});
    }
    return aside;
}

namespace {

// Why the present file at `path` must be kept before it is written over: it is there and is
// neither blank nor readable by `reads`. None when it need not be kept.
struct Unreadable {
    bool too_large = false;
    std::optional<JsonFault> fault;
};
std::optional<Unreadable> needs_keeping(const std::filesystem::path& path, const RecordReads& reads) {
    FileRead read = read_file_capped(path);
    if (read.too_large) return Unreadable{true, std::nullopt};
    if (!read.bytes) {
        // Missing, or there but not readable as a regular file: a file that could not be opened
        // is kept all the same, anything else (a folder) refuses the write by itself.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return Unreadable{};
        return std::nullopt;
    }
    const std::string& old = *read.bytes;
    if (old.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    if (!is_valid_utf8(old)) return Unreadable{false, utf8_fault_of(old)};
    if (reads(old)) return std::nullopt;
    // Where a plain read of it stops, when it is no JSON text at all; a value the record does not
    // take has its place only in the record's own reader.
    JsonReader plain = json_reader(without_byte_order_mark(old));
    if (json_skip_value(plain) && json_finish(plain)) return Unreadable{};
    return Unreadable{false, JsonFault{JsonFaultKind::Syntax, plain.line, plain.column}};
}

}  // namespace

std::vector<SetAsideFile> take_set_aside_files() {
    SetAsideFiles& noted = set_aside_files();
    std::lock_guard<std::mutex> guard(noted.lock);
    std::vector<SetAsideFile> out = std::move(noted.files);
    noted.files.clear();
    return out;
}

Status write_keeping_unreadable(const std::filesystem::path& path, std::string_view bytes, const RecordReads& reads,
                                FileMode mode) {
    if (reads) {
        if (const std::optional<Unreadable> unreadable = needs_keeping(path, reads)) {
            Result<std::filesystem::path> kept = set_file_aside(path, unreadable->too_large, unreadable->fault);
            if (!kept) return Error{kept.error()};
        }
    }
    return write_atomic(path, bytes, mode);
}

}  // namespace bm
