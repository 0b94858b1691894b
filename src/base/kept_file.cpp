// kept_file: a player's file's permissions, owner, group and attributes, carried over a rewrite.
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

// The value of one attribute; none with errno set on a failure (ENODATA: it is gone).
std::optional<std::string> attribute_value(const std::filesystem::path& path, const std::string& name) {
    for (;;) {
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<size_t>(size), '\0');
        const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        value.resize(static_cast<size_t>(got));
        return value;
    }
}

// Marked by its owner or the system as never to be changed, or only to be added to.
bool is_marked_unchangeable(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(fd);
    return marked;
}

// The kept attributes of the file at `path`; the reason to leave it when one cannot be read.
std::optional<LeftBecause> read_attributes(const std::filesystem::path& path, std::vector<KeptAttribute>& out) {
    const std::optional<std::vector<std::string>> names =
        attribute_names([&](char* list, size_t size) { return ::llistxattr(path.c_str(), list, size); });
    if (!names) {
        if (errno == ENOTSUP) return std::nullopt;  // a file system without attributes has none to keep
        return LeftBecause::Attributes;
    }
    for (const std::string& name : *names) {
        if (!is_kept_attribute(name)) continue;
        std::optional<std::string> value = attribute_value(path, name);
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

}  // namespace

std::string_view left_notice_key(LeftBecause why) {
    switch (why) {
        case LeftBecause::Changed: return "left.changed";
        case LeftBecause::ReadOnly: return "left.read_only";
        case LeftBecause::Owner: return "left.owner";
        case LeftBecause::Group: return "left.group";
        case LeftBecause::Attributes: return "left.attributes";
    }
    return "left.changed";
}

const char* left_reason(LeftBecause why) {
    switch (why) {
        case LeftBecause::Changed: return "the file was changed by another program";
        case LeftBecause::ReadOnly: return "the file is read-only";
        case LeftBecause::Owner: return "the file belongs to another user";
        case LeftBecause::Group: return "the file's group cannot be given to a new file";
        case LeftBecause::Attributes: return "the file's access list or attributes cannot be copied";
    }
    return "the file cannot be replaced";
}

bool is_kept_attribute(std::string_view name) {
    return name.starts_with("user.") || name == access_list || name == default_access_list;
}

CarriedRead read_carried(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Read-only by its mode whoever writes, root included: the player said so.
    if ((st.st_mode & S_IWUSR) == 0 || is_marked_unchangeable(path)) return CarriedRead{std::nullopt, LeftBecause::ReadOnly};
    CarriedFile carried{st.st_mode & 0777, st.st_uid, st.st_gid, {}};
    if (std::optional<LeftBecause> left = read_attributes(path, carried.attributes)) return CarriedRead{std::nullopt, left};
    return CarriedRead{std::move(carried), std::nullopt};
}

GivenCarried give_carried(int fd, const CarriedFile& carried) {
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
    struct stat st {};
    if (::fstat(fd, &st) != 0) return GivenCarried{std::nullopt, errno};
    const bool other_owner = st.st_uid != carried.owner;
    if (other_owner || st.st_gid != carried.group) {
        const uid_t owner = other_owner ? carried.owner : static_cast<uid_t>(-1);
        const gid_t group = st.st_gid != carried.group ? carried.group : static_cast<gid_t>(-1);
        if (::fchown(fd, owner, group) != 0) {
            if (errno != EPERM && errno != EACCES) return GivenCarried{std::nullopt, errno};
            return GivenCarried{other_owner ? LeftBecause::Owner : LeftBecause::Group, 0};
        }
    }
    // Last, as a change of owner may clear bits; with an access list the mode's group bits are its
    // mask, the same as the old file's. A file system that keeps no modes refuses: the file is then
    // only more private than it was.
    (void)::fchmod(fd, carried.permissions);
    return {};
}

}  // namespace bm
