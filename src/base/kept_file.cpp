// kept_file: a player's file's permissions, owner, group, attributes and flags, carried over a rewrite.
#include "base/kept_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace bm {

namespace {

constexpr std::string_view access_list = "system.posix_acl_access";
constexpr std::string_view default_access_list = "system.posix_acl_default";

// The names an xattr listing call gives, asked again while the list grows under it; none on a
// failure, with errno set (ENOTSUP: the file system keeps no attributes).
std::optional<std::vector<std::string>> attribute_names(const std::function<ssize_t(char*, size_t)>& list) {
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string buffer(static_cast<size_t>(size), '\0');
        const ssize_t got = list(buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        std::vector<std::string> names;
        for (size_t at = 0; at < static_cast<size_t>(got);) {
            const size_t end = buffer.find('\0', at);
            if (end == std::string::npos || end >= static_cast<size_t>(got)) break;
            if (end > at) names.push_back(buffer.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

// The value of one attribute of the open file; none with errno set on a failure (ENODATA: it is gone).
std::optional<std::string> attribute_value(int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        value.resize(static_cast<size_t>(got));
        return value;
    }
}

// Whether a refused flags call means the file system keeps no such flags at all.
bool is_without_flags(int err) { return err == ENOTTY || err == ENOTSUP || err == EOPNOTSUPP || err == EINVAL || err == ENOSYS; }

// The flags of the open file: none on a file system without them (0), else the reason to leave it.
struct FlagsRead {
    int flags = 0;
    std::optional<LeftBecause> left;
};
FlagsRead read_flags(int fd) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        if (is_without_flags(errno)) return {};
        return FlagsRead{0, LeftBecause::Attributes};
    }
    // Marked by its owner or the system as never to be changed, or only to be added to.
    if ((flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0) return FlagsRead{0, LeftBecause::ReadOnly};
    return FlagsRead{flags & owner_settable_flags(), std::nullopt};
}

// The kept attributes of the open file; the reason to leave it when one cannot be read.
std::optional<LeftBecause> read_attributes(int fd, std::vector<KeptAttribute>& out) {
    const std::optional<std::vector<std::string>> names =
        attribute_names([&](char* list, size_t size) { return ::flistxattr(fd, list, size); });
    if (!names) {
        if (errno == ENOTSUP) return std::nullopt;  // a file system without attributes has none to keep
        return LeftBecause::Attributes;
    }
    for (const std::string& name : *names) {
        if (!is_kept_attribute(name)) continue;
        std::optional<std::string> value = attribute_value(fd, name);
        if (!value) {
            if (errno == ENODATA) continue;  // taken away since the listing
            return LeftBecause::Attributes;
        }
        out.push_back(KeptAttribute{name, std::move(*value)});
    }
    return std::nullopt;
}

// Whether a refused attribute call means the attribute cannot be had, rather than a failing disk.
bool is_attribute_refusal(int err) {
    return err == EPERM || err == EACCES || err == ENOTSUP || err == EOPNOTSUPP || err == EINVAL || err == E2BIG ||
           err == ERANGE;
}

GivenCarried refused_or_failed(int err) {
    if (is_attribute_refusal(err)) return GivenCarried{LeftBecause::Attributes, 0};
    return GivenCarried{std::nullopt, err};
}

// The owner and group first: until the new file is theirs it is the writer's alone (0600).
GivenCarried give_owner(int fd, const CarriedFile& carried) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return GivenCarried{std::nullopt, errno};
    const bool other_owner = st.st_uid != carried.owner;
    if (!other_owner && st.st_gid == carried.group) return {};
    const uid_t owner = other_owner ? carried.owner : static_cast<uid_t>(-1);
    const gid_t group = st.st_gid != carried.group ? carried.group : static_cast<gid_t>(-1);
    if (::fchown(fd, owner, group) == 0) return {};
    if (errno != EPERM && errno != EACCES) return GivenCarried{std::nullopt, errno};
    return GivenCarried{other_owner ? LeftBecause::Owner : LeftBecause::Group, 0};
}

// Exactly the kept attributes of the old file: an access list the folder gave the new file and
// the old one lacked is taken away.
GivenCarried give_attributes(int fd, const CarriedFile& carried) {
    const auto carries = [&](const std::string& name) {
        return std::any_of(carried.attributes.begin(), carried.attributes.end(),
                           [&](const KeptAttribute& a) { return a.name == name; });
    };
    const std::optional<std::vector<std::string>> made =
        attribute_names([&](char* list, size_t size) { return ::flistxattr(fd, list, size); });
    if (made) {
        for (const std::string& name : *made) {
            if (!is_kept_attribute(name) || carries(name)) continue;
            if (::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return refused_or_failed(errno);
        }
    }
    for (const KeptAttribute& a : carried.attributes)
        if (::fsetxattr(fd, a.name.c_str(), a.value.data(), a.value.size(), 0) != 0) return refused_or_failed(errno);
    return {};
}

// Exactly the owner's flags of the old file; the others the new file has (its file system's own,
// as extents) stay. A flag the file system takes without keeping counts as refused.
GivenCarried give_flags(int fd, const CarriedFile& carried) {
    int made = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &made) != 0) {
        if (is_without_flags(errno) && carried.flags == 0) return {};
        return GivenCarried{LeftBecause::Attributes, 0};
    }
    const int wanted = (made & ~owner_settable_flags()) | carried.flags;
    if (wanted == made) return {};
    int asked = wanted;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &asked) != 0) return GivenCarried{LeftBecause::Attributes, 0};
    int got = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &got) != 0 || (got & owner_settable_flags()) != carried.flags)
        return GivenCarried{LeftBecause::Attributes, 0};
    return {};
}

}  // namespace

std::string_view left_notice_key(LeftBecause why) {
    switch (why) {
        case LeftBecause::Changed: return "left.changed";
        case LeftBecause::ReadOnly: return "left.read_only";
        case LeftBecause::Owner: return "left.owner";
        case LeftBecause::Group: return "left.group";
        case LeftBecause::Attributes: return "left.attributes";
        case LeftBecause::SecondName: return "left.second_name";
        case LeftBecause::Folder: return "left.folder";
        case LeftBecause::NotWritten: return "left.not_written";
        case LeftBecause::KeptAside: return "left.kept_aside";
    }
    return "left.changed";
}

const char* left_reason(LeftBecause why) {
    switch (why) {
        case LeftBecause::Changed: return "the file was changed by another program";
        case LeftBecause::ReadOnly: return "the file is read-only";
        case LeftBecause::Owner: return "the file belongs to another user";
        case LeftBecause::Group: return "the file's group cannot be given to a new file";
        case LeftBecause::Attributes: return "the file's access list, attributes or flags cannot be copied";
        case LeftBecause::SecondName: return "the file has another name that would keep the old text";
        case LeftBecause::Folder: return "the file's folder takes no new file";
        case LeftBecause::NotWritten: return "the new file could not be written";
        case LeftBecause::KeptAside: return "the file was changed by another program and kept under another name";
    }
    return "the file cannot be replaced";
}

bool is_kept_attribute(std::string_view name) {
    return name.starts_with("user.") || name == access_list || name == default_access_list;
}

int owner_settable_flags() {
    int flags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_NOTAIL_FL |
                FS_NOCOMP_FL | FS_NOCOW_FL;
#ifdef FS_DAX_FL
    flags |= FS_DAX_FL;
#endif
    return flags;
}

FileStamp stamp_of(const struct stat& st) {
    return FileStamp{st.st_dev,         st.st_ino,          st.st_size,  st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec, st.st_ctim.tv_nsec, st.st_nlink, st.st_mode,        st.st_uid,
                     st.st_gid};
}

CarriedRead read_carried(const std::filesystem::path& path) {
    struct stat looked {};
    if (::lstat(path.c_str(), &looked) != 0 || !S_ISREG(looked.st_mode)) return {};
    // Read through one open file, so that everything read is of the same file; never through a
    // link put there since it was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        if (errno == ELOOP) return CarriedRead{std::nullopt, LeftBecause::Changed};
        return CarriedRead{std::nullopt, LeftBecause::Attributes};
    }
    const auto done = [fd](CarriedRead read) {
        ::close(fd);
        return read;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return done(CarriedRead{std::nullopt, LeftBecause::Changed});
    // Read-only by its mode whoever writes, root included: the player said so.
    if ((st.st_mode & S_IWUSR) == 0) return done(CarriedRead{std::nullopt, LeftBecause::ReadOnly});
    const FlagsRead flags = read_flags(fd);
    if (flags.left) return done(CarriedRead{std::nullopt, flags.left});
    // A new file under one name leaves the old text under the other.
    if (st.st_nlink > 1) return done(CarriedRead{std::nullopt, LeftBecause::SecondName});
    CarriedFile carried{st.st_mode & 0777, st.st_uid, st.st_gid, {}, flags.flags, stamp_of(st)};
    if (std::optional<LeftBecause> left = read_attributes(fd, carried.attributes))
        return done(CarriedRead{std::nullopt, left});
    return done(CarriedRead{std::move(carried), std::nullopt});
}

bool is_same_file_unchanged(const CarriedFile& earlier, const CarriedFile& later) {
    FileStamp stamp = later.stamp;
    stamp.changed_s = earlier.stamp.changed_s;
    stamp.changed_ns = earlier.stamp.changed_ns;
    return stamp == earlier.stamp && later.permissions == earlier.permissions && later.owner == earlier.owner &&
           later.group == earlier.group && later.attributes == earlier.attributes && later.flags == earlier.flags;
}

GivenCarried give_carried(int fd, const CarriedFile& carried, const std::function<void(ReplaceStep)>& reached) {
    const auto step = [&](ReplaceStep s) {
        if (reached) reached(s);
    };
    if (GivenCarried given = give_owner(fd, carried); given.left || given.error) return given;
    step(ReplaceStep::OwnerGiven);
    if (GivenCarried given = give_attributes(fd, carried); given.left || given.error) return given;
    if (GivenCarried given = give_flags(fd, carried); given.left || given.error) return given;
    step(ReplaceStep::AttributesGiven);
    // Last: with an access list the mode's group bits are its mask, the same as the old file's.
    // A file system that keeps no modes refuses: the file is then only more private than it was.
    (void)::fchmod(fd, carried.permissions);
    step(ReplaceStep::ModeGiven);
    return {};
}

}  // namespace bm
