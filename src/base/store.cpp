// store: the user's data folder, the key-value store and crash-safe writes.
#include "base/store.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "base/kept_file.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/system_reason.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

namespace bm {

namespace {

std::optional<std::string> env_text(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

bool keeps_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// Length of the UTF-8 sequence that starts at bytes[i], or 0 when it is not a valid one.
size_t utf8_sequence_length(std::string_view bytes, size_t i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) return 1;
    size_t len = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > bytes.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

Status error_from(int err) { return Error{std::strerror(err)}; }

Status write_all(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return error_from(errno);
        }
        if (n == 0) return Error{std::string(no_progress_reason)};
        done += static_cast<size_t>(n);
    }
    return ok_status();
}

// Makes a rename in the file's folder last. The file is already in place, so a folder that
// cannot be synced (some file systems refuse) is not a failed write.
void sync_folder(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

Status make_parent_folder(const std::filesystem::path& path) {
    if (!path.has_parent_path()) return ok_status();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return Error{ec.message()};
    return ok_status();
}

// What a write of a file the game knows looks at again just before the new file takes its place.
struct ReplaceCheck {
    // The text the game opened or last wrote there.
    FilePrint known;
    // The name the player knows the file by: the file itself, or the link they opened it through
    // when the file written is the one it names.
    std::filesystem::path named_by;
    // Whether the file is reached through the link `named_by`.
    bool through_link = false;
};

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
TemporaryPlan new_file_plan(FileMode mode) {
    switch (mode) {
        case FileMode::Record: return TemporaryPlan{};
        case FileMode::Player: return TemporaryPlan{0666, std::nullopt, std::nullopt};
    }
    return TemporaryPlan{};
}

// A player's file that is there keeps what it carries (read_carried), and its text is the
// user's alone until it is given that; one that is not to be replaced says why.
TemporaryPlan plan_temporary(const std::filesystem::path& target, FileMode mode) {
    if (mode == FileMode::Record) return new_file_plan(mode);
    CarriedRead read = read_carried(target);
    if (read.left) return TemporaryPlan{0600, std::nullopt, read.left};
    if (read.carried) return TemporaryPlan{0600, std::move(read.carried), std::nullopt};
    return new_file_plan(mode);
}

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

FileWrite file_written() { return FileWrite{}; }
FileWrite left_as_it_is(LeftBecause why) { return FileWrite{Error{left_reason(why)}, why}; }
// The place refused the file (`why` Folder or NotWritten) with the system's error `err`.
FileWrite refused_by_place(LeftBecause why, int err) { return FileWrite{error_from(err), why}; }

// The test's watch over replacing writes; none in play.
std::atomic<const ReplaceWatch*> replace_watch{nullptr};

void reach(ReplaceStep step, const std::filesystem::path& temp, const std::filesystem::path& target) {
    if (const ReplaceWatch* watch = replace_watch.load(std::memory_order_acquire)) (*watch)(step, temp, target);
}

// Letters and digits for a temporary file's mark, drawn from the system's random source, or from
// the clock and a count where it has none to give.
std::string temporary_mark() {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char drawn[temporary_mark_length];
    if (::getrandom(drawn, sizeof drawn, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof drawn)) {
        static std::atomic<uint64_t> count{0};
        uint64_t mixed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (count.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(::getpid());
        for (unsigned char& c : drawn) {
            c = static_cast<unsigned char>(mixed);
            mixed = (mixed >> 8) | (mixed << 56);
            mixed *= 0xBF58476D1CE4E5B9ull;
        }
    }
    std::string mark;
    for (unsigned char c : drawn) mark += alphabet[c % alphabet.size()];
    return mark;
}

// A temporary file the writer made, known by its file too: only that file is ever removed under
// its name.
struct MadeTemporary {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
};

void remove_made(const MadeTemporary& made) {
    struct stat st {};
    if (::lstat(made.path.c_str(), &st) == 0 && st.st_dev == made.device && st.st_ino == made.inode)
        ::unlink(made.path.c_str());
}

// Tries made at most for a temporary name no file has.
constexpr int temporary_name_tries = 64;

// The most bytes a file name takes in `folder` (255 where the system does not say).
size_t name_room(const std::filesystem::path& folder) {
    const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<size_t>(most) : 255;
}

// The first characters of `name` that take at most `room` bytes (cut between characters).
std::string_view cut_to_bytes(std::string_view name, size_t room) {
    if (name.size() <= room) return name;
    size_t cut = 0;
    for (size_t pos = 0; pos < name.size();) {
        (void)next_code_point(name, pos);
        if (pos > room) break;
        cut = pos;
    }
    return name.substr(0, cut);
}

// A temporary file for `target`, made exclusively (never through a link, never over a file) under
// a fresh name, open for writing.
struct OpenTemporary {
    MadeTemporary made;
    int fd = -1;
};
// The start of a temporary file's name for `target`: the file's own name, cut (between characters)
// where the whole temporary name would be longer than its folder takes, so that any file whose
// name fits can be written in place.
std::string temporary_stem(const std::filesystem::path& target) {
    const std::string name = target.filename().string();
    const size_t most = name_room(target.parent_path());
    const size_t added = 1 + temporary_mark_length + temporary_suffix.size();
    return std::string(cut_to_bytes(name, most > added ? most - added : 0));
}

Result<OpenTemporary> make_temporary(const std::filesystem::path& target, mode_t mode) {
    int err = EEXIST;
    const std::string stem = temporary_stem(target);
    for (int tries = 0; tries < temporary_name_tries && err == EEXIST; ++tries) {
        std::string name = stem;
        name += '~';
        name += temporary_mark();
        name += temporary_suffix;
        const std::filesystem::path path = target.parent_path() / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            err = errno;
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            err = errno;
            ::close(fd);
            ::unlink(path.c_str());  // made a moment ago by this very call
            return Error{std::strerror(err)};
        }
        return OpenTemporary{MadeTemporary{path, st.st_dev, st.st_ino}, fd};
    }
    return Error{std::strerror(err)};
}

// The temporary file written and closed, or why not.
struct TemporaryWrite {
    std::optional<MadeTemporary> made;
    FileWrite failed;
};

// Makes the temporary file for `target`, gives it what the file it is to replace carried, writes
// the bytes and flushes them to the disk. A failure removes it again: nothing is left behind.
TemporaryWrite write_temporary(const std::filesystem::path& target, std::string_view bytes, const TemporaryPlan& plan) {
    Result<OpenTemporary> open = make_temporary(target, plan.made);
    if (!open) return TemporaryWrite{std::nullopt, FileWrite{open.take_error(), LeftBecause::Folder}};
    const MadeTemporary made = open->made;
    const int fd = open->fd;
    const auto fail = [&](FileWrite failed) {
        ::close(fd);
        remove_made(made);
        return TemporaryWrite{std::nullopt, std::move(failed)};
    };
    if (plan.carried) {
        // Given before the bytes: a flag such as no copy-on-write or compression only holds for
        // bytes written after it.
        reach(ReplaceStep::Made, made.path, target);
        const GivenCarried given =
            give_carried(fd, *plan.carried, [&](ReplaceStep step) { reach(step, made.path, target); });
        if (given.left) return fail(left_as_it_is(*given.left));
        if (given.error != 0) return fail(refused_by_place(LeftBecause::NotWritten, given.error));
    }
    if (Status written = write_all(fd, bytes); !written)
        return fail(FileWrite{std::move(written), LeftBecause::NotWritten});
    // The bytes reach the disk before the name does: after a power cut the target is the old
    // file or the new one, never an empty one.
    if (::fsync(fd) != 0 && errno != EINVAL) return fail(refused_by_place(LeftBecause::NotWritten, errno));
    if (::close(fd) != 0) {
        const int err = errno;
        remove_made(made);
        return TemporaryWrite{std::nullopt, refused_by_place(LeftBecause::NotWritten, err)};
    }
    return TemporaryWrite{made, file_written()};
}

// Why the file at `target` is not to be replaced after all, looked at just before the new file
// takes its place: it no longer holds what the game knows of it, or is no longer the file it was
// when its carried was read (another file, another text, mode, owner or attributes), or has been
// given a second name.
std::optional<LeftBecause> changed_since_read(const std::filesystem::path& target, const CarriedFile& carried,
                                              const ReplaceCheck* check) {
    // The slow look (a read of the whole file) first, then the quick one right before the rename.
    if (check && !holds_print(check->through_link ? check->named_by : target, check->known))
        return LeftBecause::Changed;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return LeftBecause::Changed;
    if (S_ISREG(st.st_mode) && st.st_nlink > 1) return LeftBecause::SecondName;
    if (stamp_of(st) != carried.stamp) return LeftBecause::Changed;
    if (check && check->through_link) {
        // The link the player opened still names this file.
        struct stat named {};
        if (::stat(check->named_by.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
            return LeftBecause::Changed;
    }
    return std::nullopt;
}

// Whether the file now at `swapped_out` (exchanged out of the target's place) is the one looked
// at last: the same file carrying the same, and holding the text the game knows, if any.
bool is_file_looked_at(const std::filesystem::path& swapped_out, const CarriedFile& carried,
                       const ReplaceCheck* check) {
    const CarriedRead now = read_carried(swapped_out);
    if (!now.carried || !is_same_file_unchanged(carried, *now.carried)) return false;
    return !check || holds_print(swapped_out, check->known);
}

// Whether renameat2 refused a kind of rename because the file system does not offer it.
bool is_rename_kind_missing(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

// Renames the made file to `to` unless `to` exists: 0, or the errno (EEXIST when it exists).
int rename_if_free(const MadeTemporary& made, const std::filesystem::path& to) {
    const char* from = made.path.c_str();
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (!is_rename_kind_missing(errno)) return errno;
    // A file system without the no-replace rename: a second name cannot replace a file either.
    if (::link(from, to.c_str()) == 0) {
        remove_made(made);
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    // Nor links: look first, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (::rename(from, to.c_str()) == 0) return 0;
    return errno;
}

// One spelling of a path, for telling whether two name the same file.
std::filesystem::path plain_spelling(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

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

// A file known by its name and its inode, as looked at.
MadeTemporary file_at(const std::filesystem::path& path, const struct stat& st) {
    return MadeTemporary{path, st.st_dev, st.st_ino};
}

// Moves the file to the first free of the changed names in `folder`: where it went, or the
// system's reason (EXDEV: the folder lies on another file system).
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
std::filesystem::path kept_texts_record() { return store_folder() / std::string(kept_texts_record_name); }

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

using KeptRecord = KeptTextRecord;

std::string record_line(const KeptRecord& kept) {
    return std::to_string(kept.device) + " " + std::to_string(kept.inode) + " " + hex_of(kept.path.string()) + " " +
           hex_of(kept.target_name) + "\n";
}

std::vector<KeptRecord> read_kept_records() {
    const std::optional<std::string> text = read_whole_file(kept_texts_record());
    return text ? read_kept_text_records(*text) : std::vector<KeptRecord>{};
}

// Adds a line to the record, made when it is not there yet: a line appended needs no new name in
// the store folder, so it is written wherever the record already stands.
bool add_kept_record(const KeptRecord& kept) {
    std::error_code ec;
    std::filesystem::create_directories(store_folder(), ec);
    const int fd = ::open(kept_texts_record().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = write_all(fd, record_line(kept)).ok() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

// Marks the file that holds another program's text under a temporary's name as the player's, for
// the start-up clean-up: an attribute on the file itself, naming the file it was swapped out of,
// and a line in the record. Whether either was made.
bool mark_kept(const std::filesystem::path& path, const struct stat& st, std::string_view target_name) {
    const bool attribute = ::lsetxattr(path.c_str(), std::string(kept_text_attribute).c_str(), target_name.data(),
                                       target_name.size(), 0) == 0;
    const bool recorded = add_kept_record(KeptRecord{st.st_dev, st.st_ino, plain_spelling(path), std::string(target_name)});
    return attribute || recorded;
}

// Another program's text, swapped out of the target's place and left under the temporary's name
// when it could not be exchanged back (`err` why not): moved to a name of its own, numbered when
// taken and cut to fit as a temporary's name is, in the first place that takes it: beside the
// target, in the saves folder, in the store folder (copied where the move cannot reach, and
// taken from under the temporary's name where its folder lets it go). Where no place takes it, or
// it cannot leave the temporary's name, it stays there marked as the player's (mark_kept), so
// that no clean-up takes it. The notice's record of it.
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
    std::vector<std::filesystem::path> places;
    for (const std::filesystem::path& place : {target.parent_path(), saves_folder(), store_folder()})
        if (std::find(places.begin(), places.end(), plain_spelling(place)) == places.end())
            places.push_back(plain_spelling(place));
    const std::filesystem::path own_folder = plain_spelling(swapped_out.parent_path());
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
// The new file takes the place of the player's file, which it was written to replace. Where the
// file system offers it, the two are exchanged in one step and the file swapped out is looked at
// once more: when it is not the one looked at last, they are exchanged back, so that what another
// program put there stays, untouched, and the file is left as changed. Elsewhere the rename follows
// the last look.
FileWrite put_in_place(const MadeTemporary& made, const std::filesystem::path& target, const CarriedFile& carried,
                       const ReplaceCheck* check) {
    reach(ReplaceStep::Renaming, made.path, target);
    if (std::optional<LeftBecause> why = changed_since_read(target, carried, check)) {
        remove_made(made);
        return left_as_it_is(*why);
    }
    reach(ReplaceStep::Exchanging, made.path, target);
    if (::renameat2(AT_FDCWD, made.path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // The temporary name now holds what stood at the target.
        if (is_file_looked_at(made.path, carried, check)) {
            ::unlink(made.path.c_str());
            sync_folder(target);
            return file_written();
        }
        reach(ReplaceStep::ExchangingBack, made.path, target);
        if (::renameat2(AT_FDCWD, made.path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
            const int err = errno;
            sync_folder(target);
            FileWrite written = file_written();
            written.aside = keep_swapped_out(made.path, target, err);
            return written;
        }
        remove_made(made);
        return left_as_it_is(LeftBecause::Changed);
    }
    if (!is_rename_kind_missing(errno)) {
        const int err = errno;
        remove_made(made);
        return refused_by_place(LeftBecause::Folder, err);
    }
    if (::rename(made.path.c_str(), target.c_str()) != 0) {
        const int err = errno;
        remove_made(made);
        return refused_by_place(LeftBecause::Folder, err);
    }
    sync_folder(target);
    return file_written();
}

// write_atomic; a player's file that cannot be replaced with all it carries, or that changed
// between the reading of what it carries and the new file taking its place, is left as it is, as
// is a file whose place takes no new one.
FileWrite replace_file(const std::filesystem::path& path, std::string_view bytes, FileMode mode,
                       const ReplaceCheck* check = nullptr) {
    if (Status folder = make_parent_folder(path); !folder) return FileWrite{std::move(folder), LeftBecause::Folder};
    const TemporaryPlan plan = plan_temporary(path, mode);
    if (plan.left) return left_as_it_is(*plan.left);
    // A file the game knows that is gone since it was looked at: whoever removed it meant it.
    if (check && mode == FileMode::Player && !plan.carried) return left_as_it_is(LeftBecause::Changed);
    TemporaryWrite temporary = write_temporary(path, bytes, plan);
    if (!temporary.made) return std::move(temporary.failed);
    if (plan.carried) return put_in_place(*temporary.made, path, *plan.carried, check);
    if (::rename(temporary.made->path.c_str(), path.c_str()) != 0) {
        const int err = errno;
        remove_made(*temporary.made);
        return refused_by_place(LeftBecause::Folder, err);
    }
    sync_folder(path);
    return file_written();
}

// The file a document opened from `home` writes: `home` itself, or the file a link there names
// (the link stays a link). None when nothing is there any more (a removed file, a link to
// nothing): the save goes on as a new one. Left as changed when what stands there is not a
// regular file, as the file read was.
struct HomeFile {
    std::optional<std::filesystem::path> target;
    std::optional<LeftBecause> left;
};
HomeFile find_home(const std::filesystem::path& home) {
    struct stat st {};
    if (::lstat(home.c_str(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return HomeFile{home, std::nullopt};
    if (!S_ISLNK(st.st_mode)) return HomeFile{std::nullopt, LeftBecause::Changed};
    std::error_code ec;
    std::filesystem::path target = std::filesystem::canonical(home, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return {};
        return HomeFile{std::nullopt, LeftBecause::Changed};
    }
    if (::lstat(target.c_str(), &st) != 0) return {};
    if (!S_ISREG(st.st_mode)) return HomeFile{std::nullopt, LeftBecause::Changed};
    return HomeFile{std::move(target), std::nullopt};
}

// A file of the writer's own written again, or left with why. `told` is the name the player knows
// it by, `target` the file written (the one a link there names), `known` its text. Written, it
// may still have kept another program's text aside, which is told with it.
struct OwnWrite {
    std::optional<LeftFile> left;
    std::optional<LeftFile> aside;
};
OwnWrite write_own_file(const std::filesystem::path& told, const std::filesystem::path& target, std::string_view bytes,
                        const FilePrint& known, FileMode mode) {
    if (!holds_print(told, known)) return {LeftFile{told, LeftBecause::Changed, {}, {}}, {}};
    const ReplaceCheck check{known, told, target != told};
    FileWrite write = replace_file(target, bytes, mode, &check);
    if (write.written) {
        if (write.aside) write.aside->path = told;
        return {std::nullopt, std::move(write.aside)};
    }
    const LeftBecause why = write.left.value_or(LeftBecause::NotWritten);
    if (why == LeftBecause::Folder) return {LeftFile{told, why, write.written.error(), target.parent_path()}, {}};
    if (why == LeftBecause::NotWritten) return {LeftFile{told, why, write.written.error(), {}}, {}};
    return {LeftFile{told, why, {}, {}}, {}};
}


std::filesystem::path store_file(std::string_view key) { return store_folder() / file_name_for_key(key); }

std::filesystem::path saves_file(std::string_view name) { return saves_folder() / file_name_for_key(name); }

// Whether a seen character beyond ASCII, or an ASCII one a file name of a title keeps.
bool title_keeps(uint32_t c) {
    if (c < 0x80) return keeps_char(static_cast<unsigned char>(c)) && c != '.';
    return c != bad_code_point && !is_hidden_code_point(c);
}

// What a write told the store, to be taken by the frame; `written`, when set, is the text that
// is now in the entry's file.
void note_outcome(KeyValueStore& store, std::string_view key, const Status& status, std::string* written) {
    std::lock_guard<std::mutex> guard(store.lock);
    store.finished.push_back(RecordWrite{std::string(key), status});
    if (written) store.written.insert_or_assign(std::string(key), std::move(*written));
}

// `reads`, except that the text this store last wrote for the key reads without being parsed:
// the file still holding it byte for byte is the store's own.
RecordReads reads_unless_own(KeyValueStore& store, std::string key, RecordReads reads) {
    return [&store, key = std::move(key), reads = std::move(reads)](std::string_view old) {
        {
            std::lock_guard<std::mutex> guard(store.lock);
            auto it = store.written.find(key);
            if (it != store.written.end() && it->second == old) return true;
        }
        return reads(old);
    };
}

// Through the store's writer when it has one, so that its writes keep their order; `reads`, when
// set, guards an unreadable file as write_keeping_unreadable says.
void write_entry(KeyValueStore& store, std::string_view key, std::string bytes, RecordReads reads = nullptr) {
    const std::filesystem::path path = store_file(key);
    const bool guarded = static_cast<bool>(reads);
    if (guarded) reads = reads_unless_own(store, std::string(key), std::move(reads));
    auto done = [&store, key = std::string(key), guarded](const Status& status, const std::filesystem::path&,
                                                          std::string& written) {
        note_outcome(store, key, status, guarded && status.ok() ? &written : nullptr);
    };
    if (store.writer) {
        queue_write(*store.writer, QueuedWrite{path, std::move(bytes), 0, std::move(reads), std::move(done)});
        return;
    }
    done(write_keeping_unreadable(path, bytes, reads), path, bytes);
}

// Renames the file to the first free of "<name>.unreadable", "<name>.unreadable.2" ... beside it;
// an older kept copy is never replaced, even by a copy kept at the same moment by another process.
// The kept path, or the system's reason.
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

// Renames the file aside and says where it went; the kept path, or the system's reason.
Result<std::filesystem::path> set_file_aside(const std::filesystem::path& path, const char* why) {
    Result<std::filesystem::path> aside = rename_aside(path);
    if (aside)
        std::fprintf(stderr, "BryndleMarch: %s %s; kept as %s\n", path.string().c_str(), why,
                     aside->string().c_str());
    return aside;
}

// Renames the entry's file to where its unreadable value is kept; true when it was there.
bool set_entry_aside(std::string_view key, const char* why) { return set_file_aside(store_file(key), why).ok(); }

// Whether the present file at `path` must be kept before it is written over: it is there and is
// neither blank nor readable by `reads`.
bool needs_keeping(const std::filesystem::path& path, const RecordReads& reads) {
    FileRead read = read_file_capped(path);
    if (read.too_large) return true;
    if (!read.bytes) {
        // Missing, or there but not readable as a regular file: a file that could not be opened
        // is kept all the same, anything else (a folder) refuses the write by itself.
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    const std::string& old = *read.bytes;
    if (old.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    return !(is_valid_utf8(old) && reads(old));
}

constexpr const char* too_large_to_read = "is larger than 64 MiB";

// The entry's bytes as they are on disk; an entry too large to read is set aside and is absent.
std::optional<std::string> read_entry(std::string_view key) {
    FileRead read = read_file_capped(store_file(key));
    if (read.too_large) set_entry_aside(key, too_large_to_read);
    return std::move(read.bytes);
}

}  // namespace

std::filesystem::path data_dir() {
    if (auto v = env_text("BRYNDLEMARCH_DATA")) return *v;
    if (auto v = env_text("XDG_DATA_HOME")) return std::filesystem::path(*v) / "bryndlemarch";
    if (auto v = env_text("HOME")) return std::filesystem::path(*v) / ".local/share" / "bryndlemarch";
    return "bryndlemarch-data";
}

bool is_valid_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        size_t len = utf8_sequence_length(bytes, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string file_name_for_key(std::string_view key) {
    std::string out;
    for (size_t i = 0; i < key.size();) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c < 0x80) {
            out += keeps_char(c) ? static_cast<char>(c) : '_';
            ++i;
            continue;
        }
        // One '_' per character; a stray byte that starts no valid sequence counts as one.
        size_t len = utf8_sequence_length(key, i);
        out += '_';
        i += len == 0 ? 1 : len;
    }
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

Status write_atomic(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
    return replace_file(path, bytes, mode).written;
}

void watch_replacing(const ReplaceWatch* watch) { replace_watch.store(watch, std::memory_order_release); }

std::optional<std::string_view> temporary_target_name(std::string_view file_name) {
    if (!file_name.ends_with(temporary_suffix)) return std::nullopt;
    const std::string_view marked = file_name.substr(0, file_name.size() - temporary_suffix.size());
    if (marked.size() < temporary_mark_length + 2) return std::nullopt;
    const std::string_view mark = marked.substr(marked.size() - temporary_mark_length);
    const auto letter_or_digit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!std::all_of(mark.begin(), mark.end(), letter_or_digit)) return std::nullopt;
    if (marked[marked.size() - temporary_mark_length - 1] != '~') return std::nullopt;
    return marked.substr(0, marked.size() - temporary_mark_length - 1);
}

bool is_temporary_name(std::string_view file_name) {
    const std::optional<std::string_view> target = temporary_target_name(file_name);
    if (!target) return false;
    // The names file_name_for_key gives are exactly those it leaves as they are; so are the
    // stems of campaign files.
    if (file_name_for_key(*target) == *target) return true;
    if (!target->ends_with(campaign_file_extension)) return false;
    const std::string_view stem = target->substr(0, target->size() - campaign_file_extension.size());
    return !stem.empty() && file_stem_for_title(stem) == stem;
}

std::string file_stem_for_title(std::string_view title) {
    std::string stem;
    for (size_t pos = 0; pos < title.size();) {
        const size_t start = pos;
        const uint32_t c = next_code_point(title, pos);
        if (!title_keeps(c)) continue;
        if (stem.size() + (pos - start) > max_title_stem_bytes) break;
        stem.append(title.substr(start, pos - start));
    }
    return stem;
}

FilePrint file_print(std::string_view bytes) {
    // FNV-1a: nothing but this run compares the prints.
    uint64_t hash = 14695981039346656037ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return FilePrint{bytes.size(), hash};
}

std::filesystem::path numbered_path(const std::filesystem::path& first, int n) {
    if (n <= 1) return first;
    std::string name = first.stem().string() + "-" + std::to_string(n) + first.extension().string();
    return first.parent_path() / name;
}

bool holds_print(const std::filesystem::path& path, const FilePrint& print) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != print.size)
        return false;
    const std::optional<std::string> bytes = read_whole_file(path);
    return bytes && file_print(*bytes) == print;
}

NumberedWrite write_numbered(const std::filesystem::path& first, std::string_view bytes, const KnownText& known,
                             const std::filesystem::path& home, FileMode mode) {
    NumberedWrite out{first, ok_status(), {}};
    // The home and the file it names, once tried, are not tried again among the numbered names.
    std::vector<std::filesystem::path> tried_already;
    if (known && !home.empty()) {
        const HomeFile found = find_home(home);
        const std::optional<FilePrint> home_text = known(home);
        if (found.left) {
            out.left.push_back(LeftFile{home, *found.left, {}, {}});
        } else if (found.target && home_text) {
            tried_already = {plain_spelling(home), plain_spelling(*found.target)};
            OwnWrite own = write_own_file(home, *found.target, bytes, *home_text, mode);
            if (!own.left) {
                out.path = home;
                if (own.aside) out.left.push_back(std::move(*own.aside));
                return out;
            }
            out.left.push_back(std::move(*own.left));
        }
    }
    if (Status folder = make_parent_folder(first); !folder) {
        out.written = std::move(folder);
        return out;
    }
    for (int n = 1; n <= max_numbered_names; ++n) {
        const std::filesystem::path path = numbered_path(first, n);
        if (std::find(tried_already.begin(), tried_already.end(), plain_spelling(path)) != tried_already.end())
            continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            // Another's file, a folder or a link: passed by.
            const std::optional<FilePrint> own_text = S_ISREG(st.st_mode) && known ? known(path) : std::nullopt;
            if (!own_text) continue;
            OwnWrite own = write_own_file(path, path, bytes, *own_text, mode);
            if (!own.left) {
                out.path = path;
                if (own.aside) out.left.push_back(std::move(*own.aside));
                return out;
            }
            out.left.push_back(std::move(*own.left));
            continue;
        }
        const int looked = errno;
        out.path = path;
        if (looked != ENOENT) {
            out.written = error_from(looked);
            return out;
        }
        TemporaryWrite temporary = write_temporary(path, bytes, new_file_plan(mode));
        if (!temporary.made) {
            out.written = std::move(temporary.failed.written);
            return out;
        }
        const int err = rename_if_free(*temporary.made, path);
        if (err == 0) {
            sync_folder(path);
            return out;
        }
        remove_made(*temporary.made);
        // Made by someone else since it was looked at: the next name.
        if (err != EEXIST) {
            out.written = error_from(err);
            return out;
        }
    }
    out.path = first;
    out.written = Error{std::string(every_name_taken_reason)};
    return out;
}

FileRead read_file_capped(const std::filesystem::path& path, const std::function<bool(size_t)>& go_on) {
    // Opening a FIFO must not wait for a writer, and only a regular file has an end to read to
    // (a link to /dev/zero would fill memory).
    FileRead out;
    const auto unreadable = [&](int err, FileShape shape) {
        out.unreadable = FileUnreadable{path, err, shape};
        return out;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unreadable(errno, FileShape::File);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return unreadable(err, FileShape::File);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return unreadable(0, FileShape::Folder);
        if (S_ISFIFO(st.st_mode)) return unreadable(0, FileShape::Pipe);
        if (S_ISSOCK(st.st_mode)) return unreadable(0, FileShape::Socket);
        return unreadable(0, FileShape::Device);
    }
    if (static_cast<uint64_t>(st.st_size) > max_read_bytes) {
        ::close(fd);
        out.too_large = true;
        return out;
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[read_piece_bytes];
    for (;;) {
        // A file that grows while it is read stops at the limit all the same.
        if (text.size() > max_read_bytes) {
            ::close(fd);
            out.too_large = true;
            return out;
        }
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return unreadable(err, FileShape::File);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (go_on && !go_on(static_cast<size_t>(n))) {
            ::close(fd);
            return out;
        }
    }
    ::close(fd);
    out.bytes = std::move(text);
    return out;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) { return read_file_capped(path).bytes; }

std::string unreadable_text(const FileUnreadable& why) {
    std::string reason;
    switch (why.shape) {
        case FileShape::File: reason = reason_text(why.error); break;
        case FileShape::Folder: reason = tr("file.is_folder"); break;
        case FileShape::Device: reason = tr("file.is_device"); break;
        case FileShape::Pipe: reason = tr("file.is_pipe"); break;
        case FileShape::Socket: reason = tr("file.is_socket"); break;
    }
    return tr_args("file.unreadable", {why.path.string(), reason});
}

KeyValueStore& process_store() {
    static KeyValueStore store;
    return store;
}

std::optional<std::string> store_get(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    std::optional<std::string> text = read_entry(key);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    store.cache.emplace(std::string(key), *text);
    return text;
}

std::optional<std::string> store_get_bytes(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    return read_entry(key);
}

std::optional<StoredValue> store_value_source(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return StoredValue{it->second, {}};
    const std::filesystem::path path = store_file(key);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<uint64_t>(st.st_size) <= max_read_bytes) return StoredValue{std::nullopt, path};
    set_entry_aside(key, too_large_to_read);
    return std::nullopt;
}

bool store_has(KeyValueStore& store, std::string_view key) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        if (store.cache.contains(key)) return true;
    }
    return store_value_source(store, key).has_value();
}

void store_set(KeyValueStore& store, std::string_view key, std::string text) {
    store_replace(store, key, std::move(text), nullptr);
}

void store_replace(KeyValueStore& store, std::string_view key, std::string text, RecordReads reads) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.cache.insert_or_assign(std::string(key), text);
    }
    write_entry(store, key, std::move(text), std::move(reads));
}

void store_replace_made(KeyValueStore& store, std::string_view key, std::function<std::string()> make,
                        RecordReads reads, std::function<void(const Status&)> told) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.cache.erase(std::string(key));
    }
    const std::filesystem::path path = store_file(key);
    const FailureTold failure_told = told ? FailureTold::ByCaller : FailureTold::OnTerminal;
    const bool guarded = static_cast<bool>(reads);
    if (guarded) reads = reads_unless_own(store, std::string(key), std::move(reads));
    auto done = [&store, key = std::string(key), guarded, told = std::move(told)](
                    const Status& status, const std::filesystem::path&, std::string& written) {
        note_outcome(store, key, status, guarded && status.ok() ? &written : nullptr);
        if (told) told(status);
    };
    QueuedWrite write{path, {}, 0, std::move(reads), std::move(done)};
    write.make = std::move(make);
    write.failure_told = failure_told;
    if (store.writer) {
        queue_write(*store.writer, std::move(write));
        return;
    }
    write.bytes = write.make();
    write.done(write_keeping_unreadable(path, write.bytes, write.reads, FileMode::Record, failure_told), path,
               write.bytes);
}

void store_set_aside(KeyValueStore& store, std::string_view key) {
    // A write of the entry still on its way would land after the rename and undo it.
    if (store.writer) wait_for_writes(*store.writer);
    std::optional<std::string> cached;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        if (auto it = store.cache.find(key); it != store.cache.end()) {
            cached = std::move(it->second);
            store.cache.erase(it);
        }
        if (set_entry_aside(key, "could not be read")) return;
    }
    // Only the cache held it (its write had failed): the text itself is kept, written back and
    // renamed to the first free place.
    const std::filesystem::path held = store_file(key);
    struct stat st {};
    if (!cached || ::lstat(held.c_str(), &st) == 0) return;  // a file that could not be moved stays
    if (Status written = write_reporting(held, *cached); written) (void)rename_aside(held);
}

std::vector<RecordWrite> take_record_writes(KeyValueStore& store) {
    std::lock_guard<std::mutex> guard(store.lock);
    std::vector<RecordWrite> out = std::move(store.finished);
    store.finished.clear();
    return out;
}

std::optional<std::string> store_get(std::string_view key) { return store_get(process_store(), key); }
void store_set(std::string_view key, std::string_view text) { store_set(process_store(), key, std::string(text)); }

Status write_reporting(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
    Status written = write_atomic(path, bytes, mode);
    if (!written)
        std::fprintf(stderr, "BryndleMarch: cannot write %s: %s\n", path.string().c_str(), written.error().c_str());
    return written;
}

Status write_keeping_unreadable(const std::filesystem::path& path, std::string_view bytes, const RecordReads& reads,
                                FileMode mode) {
    return write_keeping_unreadable(path, bytes, reads, mode, FailureTold::OnTerminal);
}

Status write_keeping_unreadable(const std::filesystem::path& path, std::string_view bytes, const RecordReads& reads,
                                FileMode mode, FailureTold told) {
    const bool print = told == FailureTold::OnTerminal;
    if (reads && needs_keeping(path, reads)) {
        Result<std::filesystem::path> kept = set_file_aside(path, "could not be read");
        if (!kept) {
            if (print)
                std::fprintf(stderr, "BryndleMarch: cannot write %s: %s (its unreadable value cannot be moved aside)\n",
                             path.string().c_str(), kept.error().c_str());
            return Error{kept.error()};
        }
    }
    return print ? write_reporting(path, bytes, mode) : write_atomic(path, bytes, mode);
}

bool mark_kept_text(const std::filesystem::path& path, std::string_view target_name) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return mark_kept(path, st, target_name);
}

LeftoverCleanUp remove_leftover_temporaries() {
    LeftoverCleanUp out;
    const std::filesystem::path root = data_dir();
    std::vector<KeptRecord> records = read_kept_records();
    const size_t recorded = records.size();
    // The kept texts found, each with the name of the file it came from.
    std::vector<KeptRecord> found;
    const auto is_recorded = [&](const std::filesystem::path& path, const struct stat& st) {
        return std::find_if(records.begin(), records.end(), [&](const KeptRecord& r) {
                   return r.device == st.st_dev && r.inode == st.st_ino && r.path == plain_spelling(path);
               }) != records.end();
    };
    for (const char* folder : {"store", "saves"}) {
        std::error_code ec;
        std::filesystem::directory_iterator it(root / folder, ec);
        if (ec) continue;
        for (const std::filesystem::directory_entry& entry : it) {
            const std::filesystem::path& path = entry.path();
            // The player keeps files of their own here, some of them maybe named "...~tmp".
            if (!is_temporary_name(path.filename().string())) continue;
            // Only what the writer makes: a regular file made afresh, so with this one name, never
            // a folder, and not through a link.
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) continue;
            // Another program's text that a save could not put back: the player's.
            char name[256];
            ssize_t named = ::lgetxattr(path.c_str(), std::string(kept_text_attribute).c_str(), name, sizeof name);
            if (named < 0 && errno == ERANGE) named = 0;  // marked, with a name too long to be a file's
            if (named >= 0 || is_recorded(path, st)) {
                if (!is_recorded(path, st))
                    found.push_back(KeptRecord{st.st_dev, st.st_ino, plain_spelling(path),
                                               std::string(name, static_cast<size_t>(named))});
                continue;
            }
            if (::unlink(path.c_str()) == 0) ++out.removed;
        }
    }
    // The recorded ones wherever they are: those still there under the name the record gives.
    std::erase_if(records, [](const KeptRecord& r) {
        struct stat st {};
        return ::lstat(r.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_dev != r.device ||
               st.st_ino != r.inode;
    });
    const size_t still_recorded = records.size();
    for (KeptRecord& r : records) found.push_back(r);
    std::vector<KeptRecord> unnamed;
    for (const KeptRecord& kept : found) {
        KeptText told{kept.path, kept.path};
        const std::string target_name = kept.target_name.empty()
                                            ? std::string(temporary_target_name(kept.path.filename().string()).value_or(""))
                                            : kept.target_name;
        std::vector<std::filesystem::path> places;
        for (const std::filesystem::path& place : {kept.path.parent_path(), saves_folder(), store_folder()})
            if (std::find(places.begin(), places.end(), plain_spelling(place)) == places.end())
                places.push_back(plain_spelling(place));
        for (const std::filesystem::path& place : places) {
            Result<std::filesystem::path> moved =
                move_to_changed_name(MadeTemporary{kept.path, kept.device, kept.inode}, place, target_name);
            if (!moved) continue;
            ::lremovexattr(moved->c_str(), std::string(kept_text_attribute).c_str());
            told.path = std::move(*moved);
            break;
        }
        if (told.path == kept.path) unnamed.push_back(kept);
        out.kept.push_back(std::move(told));
    }
    // The record holds what is still kept under a temporary's name and nothing else.
    std::erase_if(unnamed, [&](const KeptRecord& r) {
        return std::find_if(records.begin(), records.end(), [&](const KeptRecord& k) {
                   return k.device == r.device && k.inode == r.inode;
               }) == records.end();
    });
    if (unnamed.size() != recorded || still_recorded != recorded) {
        std::string text;
        for (const KeptRecord& r : unnamed) text += record_line(r);
        if (text.empty()) ::unlink(kept_texts_record().c_str());
        else (void)write_reporting(kept_texts_record(), text);
    }
    return out;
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
        if (!path || !name || path->empty()) continue;
        // The writer records only a text left under a temporary's name: a line naming any other
        // file is none of its own, and the start-up never moves it.
        if (!is_temporary_name(std::filesystem::path(*path).filename().string())) continue;
        out.push_back(KeptTextRecord{static_cast<uint64_t>(device), static_cast<uint64_t>(inode), *path, *name});
    }
    return out;
}

Status save_write(std::string_view name, std::string_view bytes) {
    return write_reporting(saves_file(name), bytes, FileMode::Player);
}

uint64_t queue_save_write(SaveWriter& writer, std::string_view name, std::string bytes) {
    QueuedWrite write{saves_file(name), std::move(bytes)};
    write.numbered = true;
    write.mode = FileMode::Player;
    write.notice_key = "save.saved";
    return queue_watched_write(writer, std::move(write));
}

std::filesystem::path saves_folder() { return data_dir() / "saves"; }

std::filesystem::path store_folder() { return data_dir() / "store"; }

std::string save_path_text(std::string_view name) { return saves_file(name).string(); }

}  // namespace bm
