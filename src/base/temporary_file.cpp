// temporary_file: a write's temporary file, made, written and removed.
#include "base/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "base/data_folder.h"
#include "base/system_reason.h"

namespace bm {

namespace {

// The test's watch over replacing writes; none in play.
std::atomic<const ReplaceWatch*> replace_watch{nullptr};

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

// Tries made at most for a temporary name no file has.
constexpr int temporary_name_tries = 64;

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
        const std::filesystem::path path = target.parent_path() / temporary_name(stem, temporary_mark());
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

}  // namespace

void watch_replacing(const ReplaceWatch* watch) { replace_watch.store(watch, std::memory_order_release); }

void reach(ReplaceStep step, const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (const ReplaceWatch* watch = replace_watch.load(std::memory_order_acquire)) (*watch)(step, temporary, target);
}

std::string temporary_name(std::string_view stem, std::string_view mark) {
    std::string name(stem);
    name += '~';
    name += mark;
    name += temporary_suffix;
    return name;
}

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
    const std::string_view stem = marked.substr(0, marked.size() - temporary_mark_length - 1);
    // The stem is a file's name (not empty, "." or ".."), so the whole is one: no folder
    // separator, no null byte.
    if (!is_plain_file_name(stem)) return std::nullopt;
    return stem;
}

bool is_writer_temporary_name(std::string_view file_name) { return temporary_target_name(file_name).has_value(); }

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

MadeTemporary file_at(const std::filesystem::path& path, const struct stat& st) {
    return MadeTemporary{path, st.st_dev, st.st_ino};
}

void remove_made(const MadeTemporary& made) {
    struct stat st {};
    if (::lstat(made.path.c_str(), &st) == 0 && st.st_dev == made.device && st.st_ino == made.inode)
        ::unlink(made.path.c_str());
}

TemporaryPlan new_file_plan(FileMode mode) {
    switch (mode) {
        case FileMode::Record: return TemporaryPlan{};
        case FileMode::Player: return TemporaryPlan{0666, std::nullopt, std::nullopt};
    }
    return TemporaryPlan{};
}

TemporaryPlan plan_temporary(const std::filesystem::path& target, FileMode mode) {
    if (mode == FileMode::Record) return new_file_plan(mode);
    CarriedRead read = read_carried(target);
    if (read.left) return TemporaryPlan{0600, std::nullopt, read.left};
    if (read.carried) return TemporaryPlan{0600, std::move(read.carried), std::nullopt};
    return new_file_plan(mode);
}

FileWrite file_written() { return FileWrite{}; }
FileWrite left_as_it_is(LeftBecause why) { return FileWrite{Error{left_reason(why)}, why}; }
FileWrite refused_by_place(LeftBecause why, int err) { return FileWrite{error_from(err), why}; }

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

bool is_rename_kind_missing(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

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

}  // namespace bm
