// dialog_guard: the game's side of the dialog's guard: starting it as a fresh start of this
// program, reading what the program picked and the guard's news, and ending it.
#include "base/dialog_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "base/dialog_failures.h"
#include "base/guard_process.h"
#include "base/lang.h"
#include "base/owned_fd.h"
#include "base/self_start.h"
#include "base/system_reason.h"
#include "base/told_language.h"

extern char** environ;

namespace bm {

namespace {

// The guard puts its descriptors at 0 to 3 by copying them there; none may already sit there.
int above_guard_slots(int fd) {
    constexpr int first_free = 4;
    if (fd < 0 || fd >= first_free) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, first_free);
    ::close(fd);
    return moved;
}

bool is_program_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program's file, as execvp would find it: a name with a slash as it is, else the first
// executable file of that name in a folder of PATH.
std::optional<std::string> find_program(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (is_program_file(name)) return name;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the working folder.
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        std::string candidate = folder + "/" + name;
        if (is_program_file(candidate)) return candidate;
        begin = end + 1;
    }
    return std::nullopt;
}

std::string error_text(int error) { return std::generic_category().message(error); }

// What the guard is given: its arguments (before them, what the loader needs, if any), the
// game's id, the program's file and its arguments; its standard descriptors and the one it tells
// the game on.
struct GuardStart {
    std::vector<std::string> args;
    char* const* envp = nullptr;
    int stdin_fd = -1;   // /dev/null: a group of its own reading a terminal would be stopped
    int stdout_fd = -1;  // the pipe the pick comes back on
    int stderr_fd = -1;  // the pipe for what the loader says when the guard cannot start
    int status_fd = -1;  // the guard's news (GuardReport)
};

// How a start of the guard went: its id, or the system's error (0 and none when the game has
// ended its dialogs).
struct GuardStarted {
    pid_t pid = -1;
    int error = 0;
};

// Starts the guard, unless the game has ended its dialogs: then none starts. It is started as a
// fresh program, never forked from the game, whose many threads a fork would copy one of (a
// copy that may only do what a signal handler may, which the sanitizers' fork handling cannot).
// The guard is named before the lock is let go, so whoever ends it always finds it; it starts
// with default signal handlers, in a group of its own, the signals it waits for blocked, and no
// descriptor of the game's but the four it is given.
GuardStarted start_guard(std::mutex& lock, pid_t& named, const bool& ended, const GuardStart& start) {
    std::vector<char*> argv;
    for (const std::string& arg : start.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (const int error = posix_spawn_file_actions_init(&actions)) return {-1, error};
    if (const int error = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        return {-1, error};
    }
    const sigset_t waited = guard_signals();
    sigset_t all;
    sigfillset(&all);
    int error = 0;
    for (const int step : {
             posix_spawn_file_actions_adddup2(&actions, start.stdin_fd, STDIN_FILENO),
             posix_spawn_file_actions_adddup2(&actions, start.stdout_fd, STDOUT_FILENO),
             posix_spawn_file_actions_adddup2(&actions, start.stderr_fd, STDERR_FILENO),
             posix_spawn_file_actions_adddup2(&actions, start.status_fd, guard_status_slot),
             // Nothing else of the game's stays open: its display connection, its sound device,
             // its files.
             posix_spawn_file_actions_addclosefrom_np(&actions, guard_status_slot + 1),
             posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
             posix_spawnattr_setpgroup(&attributes, 0),
             posix_spawnattr_setsigmask(&attributes, &waited),
             posix_spawnattr_setsigdefault(&attributes, &all),
         })
        if (error == 0) error = step;
    GuardStarted started{-1, error};
    if (error == 0) {
        std::lock_guard<std::mutex> guard(lock);
        if (ended) started.error = 0;
        else if ((started.error = ::posix_spawn(&started.pid, "/proc/self/exe", &actions, &attributes, argv.data(),
                                                start.envp)) == 0)
            named = started.pid;
        else started.pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// Takes the guard's name back, then reaps it: end_guard is never asked to signal an id that
// another process may have. A guard that has not ended yet is asked to end first. Its wait
// status.
int reap_guard(std::mutex& lock, pid_t& named, pid_t guard) {
    {
        std::lock_guard<std::mutex> hold(lock);
        ::kill(guard, SIGTERM);
        named = 0;
    }
    int status = 0;
    while (::waitpid(guard, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Why a guard that never ran did not: what the loader printed, its lines joined, or how it ended.
std::string guard_failure(const std::string& printed, int status) {
    std::string said;
    for (size_t begin = 0; begin < printed.size();) {
        size_t end = printed.find('\n', begin);
        if (end == std::string::npos) end = printed.size();
        const size_t first = printed.find_first_not_of(" \t\r", begin);
        const size_t last = printed.find_last_not_of(" \t\r", end - 1);
        if (first < end && last != std::string::npos && last >= first)
            said += (said.empty() ? "" : " ") + printed.substr(first, last + 1 - first);
        begin = end + 1;
    }
    if (!said.empty()) return guard_said_failure(said);
    if (WIFSIGNALED(status)) return guard_signal_failure(WTERMSIG(status));
    return guard_status_failure(WEXITSTATUS(status));
}

// The guard's news as it comes, whole records only.
struct GuardNewsRead {
    std::string bytes;
    bool running = false;
    std::optional<int> exit_status;
    int program_error = 0;
};

void take_news(GuardNewsRead& read, const char* data, size_t size) {
    read.bytes.append(data, size);
    size_t at = 0;
    for (; read.bytes.size() - at >= sizeof(GuardReport); at += sizeof(GuardReport)) {
        GuardReport report;
        std::memcpy(&report, read.bytes.data() + at, sizeof report);
        switch (report.news) {
            case GuardNews::Running: read.running = true; break;
            case GuardNews::ProgramFailed: read.program_error = report.error; break;
            case GuardNews::Ended: read.exit_status = report.value; break;
            case GuardNews::Left:
                // Once, by the guard, for each process left; in the language the frame noted, as
                // this is the dialog's thread.
                select_told_language();
                std::fprintf(stderr, "BryndleMarch: %s\n",
                             tr_args("dialog.left_process", {std::to_string(report.value), reason_text(report.error)})
                                 .c_str());
                break;
        }
    }
    read.bytes.erase(0, at);
}

// What the loader printed before a guard that did not start; only the end of much is kept.
constexpr size_t kept_start_text = 4096;

// Whether /proc, through which the guard is started (/proc/self/exe), is missing: not mounted.
bool is_proc_missing() { return ::access("/proc/self", F_OK) != 0 && errno == ENOENT; }

GuardedRun without_proc() { return {std::nullopt, "/proc/self/exe: " + error_text(ENOENT), true}; }

}  // namespace

GuardedRun run_guarded_program(const std::vector<std::string>& command, std::mutex& lock, pid_t& named,
                               const bool& ended) {
    if (command.empty()) return {};
    const std::optional<std::string> path = find_program(command[0]);
    if (!path) return {std::nullopt, program_failure(command[0], ENOENT)};
    const SelfStart* self_start = learnt_self_start();
    if (self_start == nullptr) return {std::nullopt, no_start_hook_failure()};
    if (is_proc_missing()) return without_proc();
    if (!self_start->problem.empty()) return {std::nullopt, self_start->problem};

    GuardStart start;
    start.args = {"file-dialog-guard"};
    start.args.insert(start.args.end(), self_start->loader_args.begin(), self_start->loader_args.end());
    start.args.insert(start.args.end(), {guard_mode, std::to_string(::getpid()), *path});
    start.args.insert(start.args.end(), command.begin(), command.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    start.envp = envp.data();

    int out[2];
    int err[2];
    int status[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {std::nullopt, error_text(errno)};
    OwnedFd out_read(above_guard_slots(out[0]));
    OwnedFd out_write(above_guard_slots(out[1]));
    if (::pipe2(err, O_CLOEXEC) != 0) return {std::nullopt, error_text(errno)};
    OwnedFd err_read(above_guard_slots(err[0]));
    OwnedFd err_write(above_guard_slots(err[1]));
    if (::pipe2(status, O_CLOEXEC) != 0) return {std::nullopt, error_text(errno)};
    OwnedFd status_read(above_guard_slots(status[0]));
    OwnedFd status_write(above_guard_slots(status[1]));
    OwnedFd null_in(above_guard_slots(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
    for (const OwnedFd* fd : {&out_read, &out_write, &err_read, &err_write, &status_read, &status_write, &null_in})
        if (fd->get() < 0) return {std::nullopt, error_text(errno)};
    start.stdin_fd = null_in.get();
    start.stdout_fd = out_write.get();
    start.stderr_fd = err_write.get();
    start.status_fd = status_write.get();

    const GuardStarted started = start_guard(lock, named, ended, start);
    out_write.reset();
    err_write.reset();
    status_write.reset();
    null_in.reset();
    if (started.pid <= 0) {
        if (started.error == 0) return {};
        if (started.error == ENOENT && is_proc_missing()) return without_proc();
        return {std::nullopt, error_text(started.error)};
    }

    // The output until the guard has ended (its news ends with it): it ends only once the program
    // and all it started are gone, so what they printed is all in the pipe by then; what was not
    // read yet is read without waiting, since no writer is left (or one the guard could not end,
    // which cannot hold the dialog). What the loader said goes to its own pipe, which the guard
    // lets go of as it begins.
    std::string printed;
    std::string start_text;
    GuardNewsRead news;
    bool reading = true;
    bool reading_start = true;
    bool guard_running = true;
    char buffer[4096];
    while (guard_running) {
        // A negative descriptor is one poll passes over.
        pollfd fds[3] = {{reading ? out_read.get() : -1, POLLIN, 0},
                         {reading_start ? err_read.get() : -1, POLLIN, 0},
                         {status_read.get(), POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(out_read.get(), buffer, sizeof buffer);
            if (n > 0) printed.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) reading = false;
        }
        if (fds[1].revents != 0) {
            const ssize_t n = ::read(err_read.get(), buffer, sizeof buffer);
            if (n > 0) {
                start_text.append(buffer, static_cast<size_t>(n));
                if (start_text.size() > kept_start_text) start_text.erase(0, start_text.size() - kept_start_text);
            } else if (n == 0 || errno != EINTR) {
                reading_start = false;
            }
        }
        if (fds[2].revents != 0) {
            const ssize_t n = ::read(status_read.get(), buffer, sizeof buffer);
            if (n > 0) take_news(news, buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) guard_running = false;
        }
    }
    if (reading && ::fcntl(out_read.get(), F_SETFL, O_NONBLOCK) == 0) {
        ssize_t n = 0;
        while ((n = ::read(out_read.get(), buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<size_t>(n));
    }
    if (reading_start && ::fcntl(err_read.get(), F_SETFL, O_NONBLOCK) == 0) {
        ssize_t n = 0;
        while ((n = ::read(err_read.get(), buffer, sizeof buffer)) > 0) start_text.append(buffer, static_cast<size_t>(n));
    }
    const int guard_status = reap_guard(lock, named, started.pid);

    if (!news.running) {
        std::lock_guard<std::mutex> hold(lock);
        if (ended) return {};
        return {std::nullopt, guard_failure(start_text, guard_status)};
    }
    if (news.program_error != 0) return {std::nullopt, program_failure(*path, news.program_error)};
    const std::optional<int> exit_status = news.exit_status;
    if (!exit_status || !WIFEXITED(*exit_status) || WEXITSTATUS(*exit_status) != 0) return {};
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
    if (printed.empty()) return {};
    return {printed, std::nullopt};
}

void end_guard(pid_t guard) {
    if (guard > 0) ::kill(guard, SIGTERM);
}

}  // namespace bm
