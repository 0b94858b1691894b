// file_writes: write() and rename() of the whole program pass through here (a definition in the
// program comes before the C library's); each is counted while counting is on, then done by the
// kernel as the C library would.
#include "file_writes.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> counting{false};
std::mutex lock;
std::string folder;
pid_t main_thread = 0;
bm::FileWritesByThread counted;

bool in_folder(const std::string& path) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bm::FileWrites& of_this_thread() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == main_thread ? counted.main : counted.other;
}

void note_write(int fd, size_t bytes) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return;
    const std::string path(target, static_cast<size_t>(n));
    std::lock_guard<std::mutex> guard(lock);
    if (!in_folder(path)) return;
    bm::FileWrites& w = of_this_thread();
    ++w.writes;
    w.bytes += bytes;
}

void note_rename(const char* to) {
    char resolved[PATH_MAX];
    // The target's folder exists; the target itself may not yet.
    std::string path = to;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && realpath(path.substr(0, slash).c_str(), resolved) != nullptr)
        path = std::string(resolved) + path.substr(slash);
    std::lock_guard<std::mutex> guard(lock);
    if (in_folder(path)) ++of_this_thread().renames;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t bytes) {
    if (counting.load()) note_write(fd, bytes);
    return static_cast<ssize_t>(syscall(SYS_write, fd, data, bytes));
}

extern "C" int rename(const char* from, const char* to) {
    if (counting.load() && to != nullptr) note_rename(to);
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace bm {

void begin_counting_file_writes(const std::string& path) {
    char resolved[PATH_MAX];
    std::lock_guard<std::mutex> guard(lock);
    folder = realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
    main_thread = static_cast<pid_t>(syscall(SYS_gettid));
    counted = {};
    counting.store(true);
}

FileWritesByThread end_counting_file_writes() {
    counting.store(false);
    std::lock_guard<std::mutex> guard(lock);
    return counted;
}

}  // namespace bm
