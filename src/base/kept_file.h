// kept_file: what a player's file carries besides its bytes (its permissions, owner, group,
// access list and user attributes), read before the game writes the file again and given to the
// new file that takes its name, or the reason the file is to be left as it is.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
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
    Attributes,  // an access list or attribute the game cannot read or give the new file
};

// A file left as it was, named for the notice.
struct LeftFile {
    std::filesystem::path path;
    LeftBecause why = LeftBecause::Changed;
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

struct KeptAttribute {
    std::string name;
    std::string value;  // the raw value, an access list in the kernel's own form
    bool operator==(const KeptAttribute&) const = default;
};

// What goes with a file written again.
struct CarriedFile {
    mode_t permissions = 0;  // the nine permission bits; set-id and sticky bits are not kept
    uid_t owner = 0;
    gid_t group = 0;
    std::vector<KeptAttribute> attributes;
};

// Reading what the file at a path carries.
struct CarriedRead {
    // None when no regular file stands there: the write makes a new file.
    std::optional<CarriedFile> carried;
    // Set when the file is there and is not to be replaced at all.
    std::optional<LeftBecause> left;
};
CarriedRead read_carried(const std::filesystem::path& path);

// Giving a new file what the old one carried.
struct GivenCarried {
    std::optional<LeftBecause> left;  // what could not be kept; the new file must not replace the old
    int error = 0;                    // a failure of the disk (errno), the write's error
};
// Gives the freshly made file `fd` (the writer's own, not yet in place) the attributes, owner,
// group and permissions of `carried`, and takes away the kept attributes it has that the old
// file has not (a folder's default access list): the new file carries what the old one did.
GivenCarried give_carried(int fd, const CarriedFile& carried);

}  // namespace bm
