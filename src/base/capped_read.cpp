// capped_read: a whole file read within a limit.
#include "base/capped_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/lang.h"
#include "base/system_reason.h"

namespace bm {

FileRead read_file_capped(const std::filesystem::path& path, const std::function<bool(size_t)>& go_on) {
    // Opening a FIFO must not wait for a writer, and only a regular file has an end to read to
    // (a link to /dev/zero would fill memory).
    FileRead out;
    const auto unreadable = [&](int err, FileShape shape) {
        out.unreadable = FileUnreadable{path, err, shape};
        return out;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unreadable(errno, FileShape::File);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return unreadable(err, FileShape::File);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return unreadable(0, FileShape::Folder);
        if (S_ISFIFO(st.st_mode)) return unreadable(0, FileShape::Pipe);
        if (S_ISSOCK(st.st_mode)) return unreadable(0, FileShape::Socket);
        return unreadable(0, FileShape::Device);
    }
    if (static_cast<uint64_t>(st.st_size) > max_read_bytes) {
        ::close(fd);
        out.too_large = true;
        return out;
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[read_piece_bytes];
    for (;;) {
        // A file that grows while it is read stops at the limit all the same.
        if (text.size() > max_read_bytes) {
            ::close(fd);
            out.too_large = true;
            return out;
        }
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return unreadable(err, FileShape::File);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (go_on && !go_on(static_cast<size_t>(n))) {
            ::close(fd);
            return out;
        }
    }
    ::close(fd);
    out.bytes = std::move(text);
    return out;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) { return read_file_capped(path).bytes; }

std::string unreadable_text(const FileUnreadable& why) {
    std::string reason;
    switch (why.shape) {
        case FileShape::File: reason = reason_text(why.error); break;
        case FileShape::Folder: reason = tr("file.is_folder"); break;
        case FileShape::Device: reason = tr("file.is_device"); break;
        case FileShape::Pipe: reason = tr("file.is_pipe"); break;
        case FileShape::Socket: reason = tr("file.is_socket"); break;
    }
    return tr_args("file.unreadable", {why.path.string(), reason});
}

}  // namespace bm
