// processes_seen: the processes of the machine as /proc shows them, for checks that look for what a
// dialog program left running.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bm::test {

// A small file of /proc read whole; empty when it cannot be read (its process may be gone by
// now, which a stream would throw for).
inline std::string read_proc_file(const std::filesystem::path& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

// A process as /proc shows it: its state ('Z' once it has ended and waits to be reaped), its
// parent, its process group and its arguments.
struct ProcessSeen {
    pid_t pid = 0;
    char state = '?';
    pid_t parent = 0;
    pid_t group = 0;
    std::vector<std::string> args;
};

inline std::vector<ProcessSeen> processes_seen() {
    std::vector<ProcessSeen> seen;
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessSeen process;
        process.pid = static_cast<pid_t>(std::stol(name));
        const std::string stat = read_proc_file(entry.path() / "stat");
        // The name in parentheses may hold anything; the fields after it are plain.
        const size_t name_end = stat.rfind(')');
        if (name_end == std::string::npos) continue;
        int parent = 0;
        int group = 0;
        if (std::sscanf(stat.c_str() + name_end + 1, " %c %d %d", &process.state, &parent, &group) != 3) continue;
        process.parent = parent;
        process.group = group;
        const std::string line = read_proc_file(entry.path() / "cmdline");
        for (size_t begin = 0; begin < line.size();) {
            const size_t end = line.find('\0', begin);
            process.args.push_back(line.substr(begin, end - begin));
            if (end == std::string::npos) break;
            begin = end + 1;
        }
        seen.push_back(std::move(process));
    }
    return seen;
}

}  // namespace bm::test
