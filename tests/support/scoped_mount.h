// scoped_mount: a small file system of the test's own (tmpfs) on a folder of its data folder, for
// the cases a player's disk makes (read-only, full); taken away with the test. Only root may mount:
// elsewhere the test is told why there is none.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace bm::test {

class ScopedMount {
public:
    // A tmpfs of `bytes` on `folder`, made if missing.
    ScopedMount(const std::filesystem::path& folder, size_t bytes) : folder_(folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("bm-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            refused_ = "no file system can be mounted here (tmpfs on " + folder.string() + "): " + std::strerror(errno);
    }
    ~ScopedMount() {
        if (!refused_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

    // Why there is no file system; none when it is mounted.
    const std::optional<std::string>& refused() const { return refused_; }

    // Makes it read-only, as a disk mounted so; why not, if it cannot be.
    std::optional<std::string> make_read_only() const {
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
            return std::string("the file system cannot be made read-only: ") + std::strerror(errno);
        return std::nullopt;
    }

    // Writable again, as a disk remounted so; why not, if it cannot be.
    std::optional<std::string> make_writable() const {
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr) != 0)
            return std::string("the file system cannot be made writable again: ") + std::strerror(errno);
        return std::nullopt;
    }

private:
    std::filesystem::path folder_;
    std::optional<std::string> refused_;
};

}  // namespace bm::test
