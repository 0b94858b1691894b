// kept_file: what a player's file carries besides its bytes (its permissions, owner, group,
// access list, user attributes and the flags its owner may set), read before the game writes the
// file again and given to the new file that takes its name, or the reason the file is to be left
// as it is.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Why a player's file was left as it was, its save written to a new file beside it.
enum class LeftBecause : uint8_t {
    Changed,     // it no longer holds what the game opened or last wrote there
    ReadOnly,    // its owner may not write it, or it is marked immutable or append-only
    Owner,       // another user's, and the game cannot make the new file theirs
    Group,       // of a group the game cannot give the new file
    Attributes,  // an access list, attribute or flag the game cannot read or give the new file
    SecondName,  // it has another name (a hard link), which a new file would leave with the old text
    Folder,      // its folder takes no new file (not the player's to write, a read-only file system ...)
    NotWritten,  // the new file could not be written there (a full file system ...)
    KeptAside,   // written over after all: changed at the exchange, and what was swapped out could not
                 // be put back, so the changed text is kept under a name of its own
};

// A file left as it was, named for the notice; where the place was the cause (Folder,
// NotWritten), `reason` is the system's words and `folder` the folder that took no new file.
struct LeftFile {
    std::filesystem::path path;
    LeftBecause why = LeftBecause::Changed;
    std::string reason;
    std::filesystem::path folder;
    // KeptAside: where the changed text is now under a name of its own (empty when no place took
    // it), and the temporary's name it still stands under as well (empty when it left it); or,
    // when another program took it away from under that name first, the name it was taken from.
    std::filesystem::path kept;
    std::filesystem::path stays;
    std::filesystem::path gone;
    // Whether the file at `stays` is marked as the player's, so that no start-up clean-up takes it.
    bool marked = true;
    bool operator==(const LeftFile&) const = default;
};

// The text key of the sentence that says why, filled with the file's path.
std::string_view left_notice_key(LeftBecause why);
// The reason in the "cannot write" line of a write that refused to replace the file.
const char* left_reason(LeftBecause why);

// Whether an extended attribute goes with the file: those of the user namespace, which any
// owner may set, and the POSIX access lists. The system's own (a security label) are the
// system's to give, and trusted ones are beyond a player.
bool is_kept_attribute(std::string_view name);

// The flags (chattr) a file's owner may set without a privilege: no dump, no access time,
// compression, synchronous writes and the like. Immutable and append-only need a privilege and
// leave the file as it is; data journalling needs one too.
int owner_settable_flags();

struct KeptAttribute {
    std::string name;
    std::string value;  // the raw value, an access list in the kernel's own form
    bool operator==(const KeptAttribute&) const = default;
};

// A file as it stood when looked at: a file changed, replaced, linked or given another mode since
// differs in one of these. The change time moves with every write, chmod, chown or attribute.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified_s = 0;
    int64_t modified_ns = 0;
    int64_t changed_s = 0;
    int64_t changed_ns = 0;
    nlink_t links = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stamp_of(const struct stat& st);

// What goes with a file written again.
struct CarriedFile {
    mode_t permissions = 0;  // the nine permission bits; set-id and sticky bits are not kept
    uid_t owner = 0;
    gid_t group = 0;
    std::vector<KeptAttribute> attributes;
    int flags = 0;  // of owner_settable_flags, those the file has (0 where the file system has none)
    // The file as it was read, to tell whether anything changed it before the new one takes its place.
    FileStamp stamp;
};

// Reading what the file at a path carries.
struct CarriedRead {
    // None when no regular file stands there: the write makes a new file.
    std::optional<CarriedFile> carried;
    // Set when the file is there and is not to be replaced at all.
    std::optional<LeftBecause> left;
};
CarriedRead read_carried(const std::filesystem::path& path);

// Whether a later look at a file saw the file of the earlier one, unchanged: its stamp but for the
// change time (which a rename moves on), and all it carries.
bool is_same_file_unchanged(const CarriedFile& earlier, const CarriedFile& later);

// The steps of giving a new file what the old one carried, in their order; a test may look at the
// new file between them (see watch_replacing in store).
enum class ReplaceStep : uint8_t {
    Made,             // made 0600, empty, the writer's own
    OwnerGiven,       // it has the old file's owner and group
    AttributesGiven,  // and its access list, user attributes and flags
    ModeGiven,        // and its mode
    Renaming,         // written and closed, about to take the old file's place
    Exchanging,       // the old file looked at for the last time; the two are exchanged next
    ExchangingBack,   // what was swapped out is not the file looked at; the two are exchanged back next
};

// Giving a new file what the old one carried.
struct GivenCarried {
    std::optional<LeftBecause> left;  // what could not be kept; the new file must not replace the old
    int error = 0;                    // a failure of the disk (errno), the write's error
};
// Gives the freshly made file `fd` (the writer's own, 0600, not yet in place) the owner and group,
// then the attributes and flags, then the permissions of `carried`, in that order, so that nobody
// but the writer's user can read it before it belongs to whom the old file did. Kept attributes
// and flags the new file has that the old one has not (a folder's default access list, a
// folder's inherited flag) are taken away: the new file carries what the old one did. `reached`,
// when set, is told each step done.
GivenCarried give_carried(int fd, const CarriedFile& carried, const std::function<void(ReplaceStep)>& reached = {});

}  // namespace bm
