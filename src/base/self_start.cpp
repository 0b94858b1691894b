// self_start: how this program was started, read from the system before main.
#include "base/self_start.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "base/dialog_failures.h"
#include "base/owned_fd.h"

namespace bm {

namespace {

const SelfStart* learnt = nullptr;

// Whether the dynamic loader was started as the program and loaded this one: a program that names
// its loader (dynamically linked) is otherwise started with the loader's base in its auxiliary
// vector.
bool is_started_through_loader() {
    if (::getauxval(AT_BASE) != 0) return false;
    bool names_loader = false;
    // The first object listed is the program itself.
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            for (size_t i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_INTERP) *static_cast<bool*>(found) = true;
            return 1;
        },
        &names_loader);
    return names_loader;
}

// A small system file read whole; none when it cannot be read.
std::optional<std::string> read_system_file(const char* path) {
    OwnedFd file(::open(path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
        else if (n == 0) return text;
        else if (errno != EINTR) return std::nullopt;
    }
}

// The full path of the file the code at `address` was loaded from, as the system names it in
// /proc/self/maps (which writes a line break in a name as \012); none when it names none.
std::optional<std::string> file_holding(uintptr_t address) {
    const std::optional<std::string> maps = read_system_file("/proc/self/maps");
    if (!maps) return std::nullopt;
    size_t begin = 0;
    while (begin < maps->size()) {
        size_t end = maps->find('\n', begin);
        if (end == std::string::npos) end = maps->size();
        const std::string line = maps->substr(begin, end - begin);
        begin = end + 1;
        unsigned long low = 0;
        unsigned long high = 0;
        int name_at = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %*s %*s %n", &low, &high, &name_at) != 2 || name_at == 0)
            continue;
        if (address < low || address >= high) continue;
        std::string name = line.substr(static_cast<size_t>(name_at));
        for (size_t at = 0; (at = name.find("\\012", at)) != std::string::npos; ++at) name.replace(at, 4, "\n");
        if (name.empty() || name[0] != '/') return std::nullopt;
        return name;
    }
    return std::nullopt;
}

}  // namespace

void note_self_start(int argc, uintptr_t own_code) {
    SelfStart* start = new SelfStart;
    learnt = start;
    if (!is_started_through_loader()) return;
    // The options the loader was given lie between its name and this program's file in the
    // command line as it was started; the loader left this program the arguments after them.
    if (const std::optional<std::string> line = read_system_file("/proc/self/cmdline")) {
        std::vector<std::string> args;
        for (size_t at = 0; at < line->size();) {
            size_t end = line->find('\0', at);
            if (end == std::string::npos) end = line->size();
            args.push_back(line->substr(at, end - at));
            at = end + 1;
        }
        if (argc > 0 && args.size() > static_cast<size_t>(argc))
            start->loader_args.assign(args.begin() + 1, args.end() - argc);
    }
    if (std::optional<std::string> file = file_holding(own_code)) start->loader_args.push_back(std::move(*file));
    else start->problem = own_file_unknown_failure();
}

const SelfStart* learnt_self_start() { return learnt; }

}  // namespace bm
