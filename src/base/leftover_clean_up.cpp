// leftover_clean_up: the start-up's clean-up, one function per phase.
#include "base/leftover_clean_up.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <system_error>

#include "base/data_folder.h"
#include "base/file_writer.h"
#include "base/kept_texts.h"
#include "base/temporary_file.h"

namespace bm {

namespace {

// Whether the file looked at is one the writer could have made for the user who runs the game: a
// regular file made afresh, so with this one name (never a folder, never a link), and the user's.
bool is_own_made_file(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// Whether a recorded kept text is the file looked at, however either spells its folder.
bool is_recorded(const std::vector<KeptTextRecord>& records, const struct stat& st) {
    return std::find_if(records.begin(), records.end(), [&](const KeptTextRecord& r) {
               return r.device == st.st_dev && r.inode == st.st_ino;
           }) != records.end();
}

// What the kept-text attribute of a file says.
enum class Mark : uint8_t { None, Named, Bad };
struct FileMark {
    Mark mark = Mark::None;
    std::string target_name;
};
// The name in the attribute, taken only when it is a whole file's name: not empty, no longer than
// a name may be, with no separator and no null byte. Anything else is Bad: it names no file, and
// the file is left as it is.
FileMark read_mark(const std::filesystem::path& path) {
    char name[NAME_MAX + 1];
    const ssize_t named = ::lgetxattr(path.c_str(), std::string(kept_text_attribute).c_str(), name, sizeof name);
    if (named < 0) return FileMark{errno == ERANGE ? Mark::Bad : Mark::None, {}};
    if (named > NAME_MAX) return FileMark{Mark::Bad, {}};
    std::string target(name, static_cast<size_t>(named));
    if (!is_plain_file_name(target)) return FileMark{Mark::Bad, {}};
    return FileMark{Mark::Named, std::move(target)};
}

// The leftovers of one folder the writer writes into go; the kept texts marked there and not
// recorded (`standing`) are added to `found`. A file of another user's, or one whose mark names no
// file, stays.
void sweep_folder(const std::filesystem::path& folder, const std::vector<KeptTextRecord>& standing,
                  LeftoverCleanUp& out, std::vector<KeptTextRecord>& found) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::filesystem::path& path = entry.path();
        const std::string name = path.filename().string();
        // The player keeps files of their own here, some of them maybe named "...~tmp".
        if (!is_writer_temporary_name(name)) continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !is_own_made_file(st)) continue;
        if (is_recorded(standing, st)) continue;
        // Another program's text that a save could not put back: the player's.
        const FileMark mark = read_mark(path);
        if (mark.mark == Mark::Bad) continue;
        if (mark.mark == Mark::Named) {
            found.push_back(KeptTextRecord{st.st_dev, st.st_ino, real_file(path), mark.target_name});
            continue;
        }
        // Only a name the writer gives its own temporaries here is a leftover.
        if (is_temporary_name(name) && ::unlink(path.c_str()) == 0) ++out.removed;
    }
}

// The recorded kept texts still standing where the record says, as the same file of the user's,
// beside the file they were swapped out of or in a folder of the game's own, each judged where it
// really is (every link on the way resolved) and spelled so: a record names nothing in a folder
// the writer never wrote into. A text recorded twice stands once.
std::vector<KeptTextRecord> still_standing(std::vector<KeptTextRecord> records) {
    std::vector<KeptTextRecord> standing;
    for (KeptTextRecord& r : records) {
        r.path = real_file(r.path);
        struct stat st {};
        if (::lstat(r.path.c_str(), &st) != 0 || !is_own_made_file(st) || st.st_dev != r.device ||
            st.st_ino != r.inode)
            continue;
        if (is_recorded(standing, st)) continue;
        struct stat written {};
        if (!is_in_game_folder(r.path) &&
            (::lstat((r.path.parent_path() / r.target_name).c_str(), &written) != 0 || !S_ISREG(written.st_mode)))
            continue;
        standing.push_back(std::move(r));
    }
    return standing;
}

// Gives each kept text a name of its own in the first place that takes one; tells each in `out`
// and gives back those no place took.
std::vector<KeptTextRecord> name_kept_texts(const std::vector<KeptTextRecord>& found, LeftoverCleanUp& out) {
    std::vector<KeptTextRecord> unnamed;
    for (const KeptTextRecord& kept : found) {
        KeptText told{kept.path, kept.path};
        for (const std::filesystem::path& place : kept_text_places(kept.path.parent_path())) {
            Result<std::filesystem::path> moved =
                move_to_changed_name(MadeTemporary{kept.path, kept.device, kept.inode}, place, kept.target_name);
            if (!moved) continue;
            ::lremovexattr(moved->c_str(), std::string(kept_text_attribute).c_str());
            told.path = std::move(*moved);
            break;
        }
        if (told.path == kept.path) unnamed.push_back(kept);
        out.kept.push_back(std::move(told));
    }
    return unnamed;
}

// The record holds what is still kept under a temporary's name and nothing else: rewritten when
// that changed since it was read with `recorded` lines.
void rewrite_record(std::vector<KeptTextRecord> unnamed, const std::vector<KeptTextRecord>& standing,
                    size_t recorded) {
    std::erase_if(unnamed, [&](const KeptTextRecord& r) {
        return std::find_if(standing.begin(), standing.end(), [&](const KeptTextRecord& k) {
                   return k.device == r.device && k.inode == r.inode;
               }) == standing.end();
    });
    if (unnamed.size() == recorded && standing.size() == recorded) return;
    std::string text;
    for (const KeptTextRecord& r : unnamed) text += kept_text_record_line(r);
    if (text.empty()) ::unlink(kept_texts_record().c_str());
    else (void)write_reporting(kept_texts_record(), text);
}

}  // namespace

LeftoverCleanUp remove_leftover_temporaries() {
    LeftoverCleanUp out;
    const std::vector<KeptTextRecord> records = read_kept_texts_record();
    // The kept texts found, each with the name of the file it came from: first those marked in
    // the folders the writer writes into, then the recorded ones wherever they are.
    // Each once, whatever found it: the store and saves folders may be one folder under two
    // spellings, and a recorded text is not taken again by its attribute.
    const std::vector<KeptTextRecord> standing = still_standing(records);
    std::vector<KeptTextRecord> found;
    std::vector<std::filesystem::path> swept;
    for (const std::filesystem::path& folder : {store_folder(), saves_folder()}) {
        if (std::find(swept.begin(), swept.end(), real_folder(folder)) != swept.end()) continue;
        swept.push_back(real_folder(folder));
        sweep_folder(folder, standing, out, found);
    }
    found.insert(found.end(), standing.begin(), standing.end());
    rewrite_record(name_kept_texts(found, out), standing, records.size());
    return out;
}

}  // namespace bm
