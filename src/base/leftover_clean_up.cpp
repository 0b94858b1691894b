// leftover_clean_up: the start-up's clean-up, one function per phase.
#include "base/leftover_clean_up.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "base/data_folder.h"
#include "base/file_writer.h"
#include "base/kept_texts.h"
#include "base/temporary_file.h"

namespace bm {

namespace {

bool is_recorded(const std::vector<KeptTextRecord>& records, const std::filesystem::path& path,
                 const struct stat& st) {
    return std::find_if(records.begin(), records.end(), [&](const KeptTextRecord& r) {
               return r.device == st.st_dev && r.inode == st.st_ino && r.path == plain_spelling(path);
           }) != records.end();
}

// The leftovers of one folder the writer writes into go; the kept texts marked there and not
// recorded are added to `found`.
void sweep_folder(const std::filesystem::path& folder, const std::vector<KeptTextRecord>& records,
                  LeftoverCleanUp& out, std::vector<KeptTextRecord>& found) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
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
        if (named >= 0 || is_recorded(records, path, st)) {
            if (!is_recorded(records, path, st))
                found.push_back(KeptTextRecord{st.st_dev, st.st_ino, plain_spelling(path),
                                               std::string(name, static_cast<size_t>(named))});
            continue;
        }
        if (::unlink(path.c_str()) == 0) ++out.removed;
    }
}

// The recorded kept texts still standing where the record says, as the same file.
std::vector<KeptTextRecord> still_standing(std::vector<KeptTextRecord> records) {
    std::erase_if(records, [](const KeptTextRecord& r) {
        struct stat st {};
        return ::lstat(r.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
               st.st_dev != r.device || st.st_ino != r.inode;
    });
    return records;
}

// Gives each kept text a name of its own in the first place that takes one; tells each in `out`
// and gives back those no place took.
std::vector<KeptTextRecord> name_kept_texts(const std::vector<KeptTextRecord>& found, LeftoverCleanUp& out) {
    std::vector<KeptTextRecord> unnamed;
    for (const KeptTextRecord& kept : found) {
        KeptText told{kept.path, kept.path};
        const std::string target_name = kept.target_name.empty()
                                            ? std::string(temporary_target_name(kept.path.filename().string()).value_or(""))
                                            : kept.target_name;
        for (const std::filesystem::path& place : kept_text_places(kept.path.parent_path())) {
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
    std::vector<KeptTextRecord> found;
    for (const std::filesystem::path& folder : {store_folder(), saves_folder()}) sweep_folder(folder, records, out, found);
    const std::vector<KeptTextRecord> standing = still_standing(records);
    found.insert(found.end(), standing.begin(), standing.end());
    rewrite_record(name_kept_texts(found, out), standing, records.size());
    return out;
}

}  // namespace bm
