// file_attributes: what a test gives a player's file besides its bytes (an access list in the
// kernel's raw form, user attributes, another group or owner, the flags chattr sets) and reads
// back, with no ACL library; and a right of the test's thread laid down for a while.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace bm::test {

inline constexpr const char* access_list_name = "system.posix_acl_access";
inline constexpr const char* default_access_list_name = "system.posix_acl_default";

// The user nobody, as setfacl -m u:nobody:rw names it.
inline uid_t nobody_uid() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

// An access list as the kernel keeps it in the attribute: a version, then (tag, permissions, id)
// entries, little-endian, sorted by tag.
struct AccessEntry {
    uint16_t tag = 0;
    uint16_t permissions = 0;
    uint32_t id = 0xFFFFFFFFu;
};
inline constexpr uint16_t acl_user_obj = 0x01, acl_user = 0x02, acl_group_obj = 0x04, acl_mask = 0x10,
                          acl_other = 0x20;
inline std::string access_list_value(const std::vector<AccessEntry>& entries) {
    std::string out;
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    for (const AccessEntry& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return out;
}
// What setfacl -m u:nobody:rw gives a file of mode 0660: the mode stays 0660.
inline std::string nobody_may_read_and_write() {
    return access_list_value({{acl_user_obj, 6}, {acl_user, 6, nobody_uid()}, {acl_group_obj, 6}, {acl_mask, 6},
                              {acl_other, 0}});
}

// Sets an attribute; the errno when the file system refuses, 0 when set.
inline int set_attribute(const std::filesystem::path& path, const char* name, const std::string& value) {
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0 ? 0 : errno;
}
// The raw value of an attribute, or none when the file has none of that name.
inline std::optional<std::string> attribute_of(const std::filesystem::path& path, const char* name) {
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got < 0) return std::nullopt;
    value.resize(static_cast<size_t>(got));
    return value;
}

// The flags of a file as chattr sets and lsattr shows them; 0 where the file system has none.
inline int flags_of(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    ::close(fd);
    return flags;
}

// Sets and clears flags of a file (chattr +... -...), and reads them back: the errno when refused,
// EOPNOTSUPP when the file system took the call but kept other flags, 0 when done.
inline int change_flags(const std::filesystem::path& path, int set, int cleared) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int flags = 0;
    int err = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        err = errno;
    } else {
        flags = (flags | set) & ~cleared;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) err = errno;
        else if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags & set) != set || (flags & cleared) != 0)
            err = EOPNOTSUPP;
    }
    ::close(fd);
    return err;
}

// Adds flags to a file (chattr +...); the errno when refused, 0 when done.
inline int add_flags(const std::filesystem::path& path, int added) { return change_flags(path, added, 0); }

// What a file carries besides its bytes: its mode, owner and group, its user attributes and
// access lists by name, and its flags.
struct FileCarries {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    std::map<std::string, std::string> attributes;
    int flags = 0;
    bool operator==(const FileCarries&) const = default;
};
inline FileCarries carries_of(const std::filesystem::path& path) {
    FileCarries out;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return out;
    out = FileCarries{st.st_mode & 07777, st.st_uid, st.st_gid, {}, flags_of(path)};
    std::string names(4096, '\0');
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    for (size_t at = 0; size > 0 && at < static_cast<size_t>(size);) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        if (!name.starts_with("user.") && !name.starts_with("system.posix_acl_")) continue;
        out.attributes[name] = attribute_of(path, name.c_str()).value_or("(unreadable)");
    }
    return out;
}
inline std::ostream& operator<<(std::ostream& out, const FileCarries& c) {
    out << "mode " << std::oct << c.mode << std::dec << ", owner " << c.owner << ", group " << c.group;
    for (const auto& [name, value] : c.attributes) out << ", " << name << " (" << value.size() << " bytes)";
    out << ", flags " << std::hex << c.flags << std::dec;
    return out;
}

// A group the running player may give their files besides their own, as chgrp allows: one of
// their other groups, or any group for root; none when there is no such group.
inline std::optional<gid_t> second_group_of_player() {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = groups.empty() ? 0 : ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<size_t>(std::max(count, 0)));
    for (const gid_t g : groups)
        if (g != ::getegid()) return g;
    if (::geteuid() != 0) return std::nullopt;
    const group* nogroup = ::getgrnam("nogroup");
    return nogroup ? nogroup->gr_gid : 65534;
}

// Marks the file immutable (or clears the mark); the errno when refused, 0 when done.
inline int mark_immutable(const std::filesystem::path& path, bool immutable) {
    return immutable ? change_flags(path, FS_IMMUTABLE_FL, 0) : change_flags(path, 0, FS_IMMUTABLE_FL);
}

// Lays down one capability (CAP_CHOWN ...) of the calling thread, and takes it up again at the end
// of the scope. A thread started meanwhile has it no more for its whole life: the writer's thread
// of a SaveWriter first used in the scope writes as a player without that right would.
class ScopedCapabilityDrop {
public:
    explicit ScopedCapabilityDrop(int capability) {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        less[capability / 32].effective &= ~(1u << (capability % 32));
        dropped_ = ::syscall(SYS_capset, &header_, less) == 0;
    }
    ~ScopedCapabilityDrop() {
        if (dropped_) (void)::syscall(SYS_capset, &header_, saved_);
    }
    ScopedCapabilityDrop(const ScopedCapabilityDrop&) = delete;
    ScopedCapabilityDrop& operator=(const ScopedCapabilityDrop&) = delete;
    bool dropped() const { return dropped_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

}  // namespace bm::test
