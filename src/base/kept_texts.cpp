// kept_texts: another program's text a save could not put back, kept under a name of its own or
// marked where it stands.
#include "base/kept_texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/system_reason.h"

namespace bm {

namespace {

// The n-th name in `folder` for another program's text swapped out of `target`'s place:
// "Tale-changed.bmcamp", then "Tale-changed-2.bmcamp" ..., the stem cut (as a temporary file's
// name is) where the whole would be longer than the folder takes.
std::filesystem::path changed_path(const std::filesystem::path& folder, std::string_view target_name, int n) {
    const std::filesystem::path target(target_name);
    const std::string stem = target.stem().string();
    std::string extension = target.extension().string();
    const std::string tail = "-changed" + (n > 1 ? "-" + std::to_string(n) : std::string());
    const size_t room = name_room(folder);
    if (tail.size() + extension.size() >= room) extension.clear();
    return folder / (std::string(cut_to_bytes(stem, room - tail.size() - extension.size())) + tail + extension);
}

// Writes `text` to the first free of the changed names in `folder`, with the permission bits of
// the file it copies (never more open than they were): where it went, or the system's reason.
Result<std::filesystem::path> copy_to_changed_name(std::string_view text, mode_t permissions,
                                                   const std::filesystem::path& folder, std::string_view target_name) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{ec.message()};
    TemporaryPlan plan;
    plan.made = permissions & 0777;
    for (int n = 1; n <= max_numbered_names; ++n) {
        const std::filesystem::path kept = changed_path(folder, target_name, n);
        struct stat st {};
        if (::lstat(kept.c_str(), &st) == 0) continue;
        TemporaryWrite temporary = write_temporary(kept, text, plan);
        if (!temporary.made) return Error{temporary.failed.written.error()};
        const int err = rename_if_free(*temporary.made, kept);
        if (err == 0) {
            sync_folder(kept);
            return kept;
        }
        remove_made(*temporary.made);
        if (err != EEXIST) return Error{std::strerror(err)};
    }
    return Error{std::string(every_name_taken_reason)};
}

// The record of kept texts: one line each, "<device> <inode> <path> <name of its file>", the two
// texts as hexadecimal bytes (a name may hold any byte but '/' and the null).
std::string hex_of(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::optional<std::string> bytes_of_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]), low = value(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

// Adds a line to the record, made when it is not there yet: a line appended needs no new name in
// the store folder, so it is written wherever the record already stands.
bool add_kept_record(const KeptTextRecord& kept) {
    std::error_code ec;
    std::filesystem::create_directories(store_folder(), ec);
    const int fd = ::open(kept_texts_record().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = write_all(fd, kept_text_record_line(kept)).ok() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

// Marks the file that holds another program's text under a temporary's name as the player's, for
// the start-up clean-up: an attribute on the file itself, naming the file it was swapped out of,
// and a line in the record. Whether the start finds it by them: by the record, or by the
// attribute in a folder the start looks through.
bool mark_kept(const std::filesystem::path& path, const struct stat& st, std::string_view target_name) {
    const bool attribute = ::lsetxattr(path.c_str(), std::string(kept_text_attribute).c_str(), target_name.data(),
                                       target_name.size(), 0) == 0;
    const bool recorded = add_kept_record(KeptTextRecord{st.st_dev, st.st_ino, real_file(path), std::string(target_name)});
    return recorded || (attribute && is_in_game_folder(path));
}

}  // namespace

bool is_recorded_as_written(std::string_view path, std::string_view target_name) {
    if (path.find('\0') != std::string_view::npos || !is_plain_file_name(target_name)) return false;
    const std::filesystem::path file(path);
    return file.is_absolute() && is_writer_temporary_name(file.filename().string());
}

std::filesystem::path kept_texts_record() { return store_folder() / std::string(kept_texts_record_name); }

std::string kept_text_record_line(const KeptTextRecord& kept) {
    return std::to_string(kept.device) + " " + std::to_string(kept.inode) + " " + hex_of(kept.path.string()) + " " +
           hex_of(kept.target_name) + "\n";
}

std::vector<KeptTextRecord> read_kept_texts_record() {
    const std::optional<std::string> text = read_whole_file(kept_texts_record());
    return text ? read_kept_text_records(*text) : std::vector<KeptTextRecord>{};
}

std::vector<std::filesystem::path> kept_text_places(const std::filesystem::path& beside) {
    std::vector<std::filesystem::path> places;
    for (const std::filesystem::path& place : {beside, saves_folder(), store_folder()})
        if (std::find(places.begin(), places.end(), real_folder(place)) == places.end())
            places.push_back(real_folder(place));
    return places;
}

Result<std::filesystem::path> move_to_changed_name(const MadeTemporary& file, const std::filesystem::path& folder,
                                                   std::string_view target_name) {
    int err = 0;
    for (int n = 1; n <= max_numbered_names; ++n) {
        const std::filesystem::path kept = changed_path(folder, target_name, n);
        err = rename_if_free(file, kept);
        if (err == 0) {
            sync_folder(kept);
            return kept;
        }
        if (err != EEXIST) break;
    }
    return Error{err == EEXIST ? std::string(every_name_taken_reason) : std::strerror(err)};
}

LeftFile keep_swapped_out(const std::filesystem::path& swapped_out, const std::filesystem::path& target, int err) {
    LeftFile left{target, LeftBecause::KeptAside, std::strerror(err), {}, {}};
    const std::string target_name = target.filename().string();
    struct stat looked {};
    if (::lstat(swapped_out.c_str(), &looked) != 0 || !S_ISREG(looked.st_mode)) {
        // Taken away from under the temporary's name already: whoever took it has it.
        left.gone = swapped_out;
        return left;
    }
    const MadeTemporary file = file_at(swapped_out, looked);
    const std::vector<std::filesystem::path> places = kept_text_places(target.parent_path());
    const std::filesystem::path own_folder = real_file(swapped_out).parent_path();
    std::optional<FileRead> text;
    for (const std::filesystem::path& place : places) {
        if (place != own_folder) {
            std::error_code ec;
            std::filesystem::create_directories(place, ec);
        }
        if (Result<std::filesystem::path> moved = move_to_changed_name(file, place, target_name)) {
            left.kept = std::move(*moved);
            return left;
        }
        // A folder that takes no new name takes no copy either.
        if (place == own_folder) continue;
        if (!text) text = read_file_capped(swapped_out);
        if (!text->bytes) break;
        if (Result<std::filesystem::path> copied =
                copy_to_changed_name(*text->bytes, looked.st_mode, place, target_name)) {
            left.kept = std::move(*copied);
            break;
        }
    }
    // Copied, or kept nowhere: the temporary's name still holds the text unless its folder lets
    // it go now that a copy stands elsewhere.
    if (!left.kept.empty()) {
        remove_made(file);
        struct stat still {};
        if (::lstat(swapped_out.c_str(), &still) != 0) return left;
    }
    left.stays = swapped_out;
    left.marked = mark_kept(swapped_out, looked, target_name);
    return left;
}

bool mark_kept_text(const std::filesystem::path& path, std::string_view target_name) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return mark_kept(path, st, target_name);
}

std::vector<KeptTextRecord> read_kept_text_records(std::string_view text) {
    std::vector<KeptTextRecord> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) break;  // the last line, unfinished
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        unsigned long long device = 0, inode = 0;
        char path_hex[8192], name_hex[1024];
        if (line.size() >= sizeof path_hex) continue;
        if (std::sscanf(line.c_str(), "%llu %llu %8191s %1023s", &device, &inode, path_hex, name_hex) != 4) continue;
        std::optional<std::string> path = bytes_of_hex(path_hex);
        std::optional<std::string> name = bytes_of_hex(name_hex);
        if (!path || !name) continue;
        // The writer records only a text left under a temporary's name, spelled whole (a null
        // byte would end the path the system sees before its name), for a file's name: a line
        // naming any other file is none of its own, and the start-up never moves it.
        if (!is_recorded_as_written(*path, *name)) continue;
        out.push_back(KeptTextRecord{static_cast<uint64_t>(device), static_cast<uint64_t>(inode), *path, *name});
    }
    return out;
}

}  // namespace bm
