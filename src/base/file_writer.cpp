// file_writer: a whole file written through a temporary file that takes the target's place.
#include "base/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/kept_texts.h"
#include "base/lang.h"
#include "base/system_reason.h"

namespace bm {

namespace {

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

}  // namespace

Status write_atomic(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
    return replace_file(path, bytes, mode).written;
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

Status write_reporting(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
    Status written = write_atomic(path, bytes, mode);
    if (!written) {
        const std::string told = tr_args("save.failed", {path.string(), reason_text(written.error())});
        std::fprintf(stderr, "BryndleMarch: %s\n", told.c_str());
    }
    return written;
}

}  // namespace bm
