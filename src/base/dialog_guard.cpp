// dialog_guard: the guard over the dialog program's processes, and the start hook that makes a
// fresh start of this program one.
#include "base/dialog_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace bm {

namespace {

// A descriptor closed with its owner.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { reset(); }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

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

// The argument after the first that starts this program as a dialog's guard; after it come the
// game's id, the program's file and the program's argument vector.
constexpr char guard_mode[] = "--bm-file-dialog-guard";

// The guard's slot for its status descriptor; 0 to 2 are the program's.
constexpr int guard_status_slot = 3;

// The signals the guard waits for, blocked from its start on (the game starts it so, and they
// wait until it asks): a child's end; the game's end of the dialog, or the game's death, which
// the system tells as SIGTERM; SIGHUP and SIGINT end it as SIGTERM does.
sigset_t guard_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT}) sigaddset(&signals, sig);
    return signals;
}

bool is_ending_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    return sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGHUP) == 1 ||
           sigismember(&pending, SIGINT) == 1;
}

// The parent named in /proc/<pid>/stat; 0 when it cannot be read.
pid_t parent_of(const char* pid) {
    const std::string path = std::string("/proc/") + pid + "/stat";
    OwnedFd stat(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (stat.get() < 0) return 0;
    char text[1024];
    const ssize_t n = ::read(stat.get(), text, sizeof text - 1);
    if (n <= 0) return 0;
    text[n] = '\0';
    // The name in parentheses may hold anything; the fields after it are plain.
    const char* name_end = std::strrchr(text, ')');
    char state = 0;
    int parent = 0;
    if (name_end == nullptr || std::sscanf(name_end + 1, " %c %d", &state, &parent) != 2) return 0;
    return parent;
}

// The processes whose parent is `self`, as /proc shows them now; none when /proc cannot be read.
std::optional<std::vector<pid_t>> children_of(pid_t self) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return std::nullopt;
    std::vector<pid_t> children;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        if (parent_of(entry->d_name) == self) children.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
    }
    ::closedir(proc);
    return children;
}

// Ends every process below the guard, which takes in each orphan below it: its children are
// killed and then reaped, which hands their own children to it, until none is left. Only children
// the guard has not reaped are signalled, so no id it signals can be another process's by then.
void end_everything_below(pid_t self) {
    int unseen = 0;
    for (;;) {
        const std::optional<std::vector<pid_t>> children = children_of(self);
        if (!children) return;
        for (pid_t child : *children) ::kill(child, SIGKILL);
        for (pid_t child : *children)
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        if (!children->empty()) continue;
        // /proc shows none; the system must agree. One that has ended is reaped here; one /proc
        // has not shown yet is looked for again (for a while: the guard must end).
        siginfo_t any{};
        if (::waitid(P_ALL, 0, &any, WEXITED | WNOHANG | WNOWAIT) != 0) return;
        if (any.si_pid != 0) {
            ::waitpid(any.si_pid, nullptr, 0);
            continue;
        }
        if (++unseen > 1000) return;
        const timespec moment{0, 1000000};
        ::nanosleep(&moment, nullptr);
    }
}

// The guard, in a process of its own with one thread: starts the program in a new group and
// waits for it, for the game's end of the dialog or for the game's death. Then it ends the
// program's group and everything left below it, tells the program's status when the program
// ended by itself, and ends.
[[noreturn]] void run_guard(pid_t game, const char* path, char* const* argv, char* const* envp) {
    const sigset_t waited = guard_signals();
    ::sigprocmask(SIG_BLOCK, &waited, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The game died, or ended the dialog, before the guard could be told: nothing starts.
    if (::getppid() != game || is_ending_pending()) ::_exit(0);
    ::fcntl(guard_status_slot, F_SETFD, FD_CLOEXEC);

    const pid_t guard = ::getpid();
    const pid_t program = ::fork();
    if (program == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != guard) ::_exit(127);
        // Only what the game gave the guard for it: whatever this program's own start opened
        // stays behind.
        ::close_range(guard_status_slot + 1, ~0U, 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The system call itself: the test program stands in for the C library's execve, and
        // this start was allowed when the guard was started.
        ::syscall(SYS_execve, path, argv, envp);
        ::_exit(127);
    }
    // Made here too, so that the group exists before the guard may signal it.
    if (program > 0) ::setpgid(program, program);
    // The pick's pipe ends with the program and what it started, never with the guard.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (null >= 0) ::dup2(null, fd);
        else ::close(fd);
    }
    if (null >= 0) ::close(null);

    bool running = program > 0;
    while (running) {
        siginfo_t info{};
        const int sig = ::sigwaitinfo(&waited, &info);
        if (sig < 0) continue;
        if (sig != SIGCHLD) break;
        // Others below the guard are reaped as they end; the program stays unreaped until its
        // group is ended, so that the group's id is still its own.
        for (;;) {
            siginfo_t ended{};
            if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0) break;
            if (ended.si_pid == program) {
                running = false;
                break;
            }
            ::waitpid(ended.si_pid, nullptr, 0);
        }
    }
    int status = 0;
    bool told = false;
    if (program > 0) {
        ::kill(-program, SIGKILL);
        // The status counts only when the program ended by itself.
        if (!running) told = ::waitpid(program, &status, 0) == program;
    }
    end_everything_below(guard);
    if (told) (void)!::write(guard_status_slot, &status, sizeof status);
    ::_exit(0);
}

// A process started as a dialog's guard (run_program starts this program's own file so) becomes
// the guard before anything else of the program runs, and ends as one.
[[gnu::constructor(101), gnu::used]] void start_as_guard(int argc, char** argv, char** envp) {
    if (argc < 5 || std::strcmp(argv[1], guard_mode) != 0) return;
    char* end = nullptr;
    const long game = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || game <= 0) ::_exit(127);
    run_guard(static_cast<pid_t>(game), argv[3], argv + 4, envp);
}

// What the guard is given: this program's own file in guard mode, the game's id, the program's
// file and its arguments; its standard descriptors and the one it tells the status on.
struct GuardStart {
    std::vector<std::string> args;
    char* const* envp = nullptr;
    int stdin_fd = -1;   // /dev/null: a group of its own reading a terminal would be stopped
    int stdout_fd = -1;  // the pipe the pick comes back on
    int stderr_fd = -1;  // /dev/null: toolkit warnings of the dialog are not ours to show
    int status_fd = -1;  // the guard writes the program's wait status here
};

// Starts the guard, unless the game has ended its dialogs: then none starts. It is started as a
// fresh program, never forked from the game, whose many threads a fork would copy one of (a
// copy that may only do what a signal handler may, which the sanitizers' fork handling cannot).
// The guard is named before the lock is let go, so whoever ends it always finds it;
// it starts with default signal handlers, in a group of its own, the signals it waits for
// blocked, and no descriptor of the game's but the four it is given.
pid_t start_guard(std::mutex& lock, pid_t& named, const bool& ended, const GuardStart& start) {
    std::vector<char*> argv;
    for (const std::string& arg : start.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    const sigset_t waited = guard_signals();
    sigset_t all;
    sigfillset(&all);
    bool ready = posix_spawn_file_actions_adddup2(&actions, start.stdin_fd, STDIN_FILENO) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, start.stdout_fd, STDOUT_FILENO) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, start.stderr_fd, STDERR_FILENO) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, start.status_fd, guard_status_slot) == 0 &&
                 // Nothing else of the game's stays open: its display connection, its sound
                 // device, its files.
                 posix_spawn_file_actions_addclosefrom_np(&actions, guard_status_slot + 1) == 0 &&
                 posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                           POSIX_SPAWN_SETSIGDEF) == 0 &&
                 posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
                 posix_spawnattr_setsigmask(&attributes, &waited) == 0 &&
                 posix_spawnattr_setsigdefault(&attributes, &all) == 0;
    pid_t pid = -1;
    if (ready) {
        std::lock_guard<std::mutex> guard(lock);
        if (!ended && ::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv.data(), start.envp) == 0)
            named = pid;
        else pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Takes the guard's name back, then reaps it: end_guard is never asked to signal an id that
// another process may have. A guard that has not ended yet is asked to end first.
void reap_guard(std::mutex& lock, pid_t& named, pid_t guard) {
    {
        std::lock_guard<std::mutex> hold(lock);
        ::kill(guard, SIGTERM);
        named = 0;
    }
    while (::waitpid(guard, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::optional<std::string> run_guarded_program(const std::vector<std::string>& command, std::mutex& lock,
                                               pid_t& named, const bool& ended) {
    if (command.empty()) return std::nullopt;
    const std::optional<std::string> path = find_program(command[0]);
    if (!path) return std::nullopt;

    GuardStart start;
    start.args = {"file-dialog-guard", guard_mode, std::to_string(::getpid()), *path};
    start.args.insert(start.args.end(), command.begin(), command.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    start.envp = envp.data();

    int out[2];
    int status[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    OwnedFd out_read(above_guard_slots(out[0]));
    OwnedFd out_write(above_guard_slots(out[1]));
    if (::pipe2(status, O_CLOEXEC) != 0) return std::nullopt;
    OwnedFd status_read(above_guard_slots(status[0]));
    OwnedFd status_write(above_guard_slots(status[1]));
    OwnedFd null_in(above_guard_slots(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
    OwnedFd null_out(above_guard_slots(::open("/dev/null", O_WRONLY | O_CLOEXEC)));
    for (const OwnedFd* fd : {&out_read, &out_write, &status_read, &status_write, &null_in, &null_out})
        if (fd->get() < 0) return std::nullopt;
    start.stdin_fd = null_in.get();
    start.stdout_fd = out_write.get();
    start.stderr_fd = null_out.get();
    start.status_fd = status_write.get();

    const pid_t guard = start_guard(lock, named, ended, start);
    out_write.reset();
    status_write.reset();
    null_in.reset();
    null_out.reset();
    if (guard <= 0) return std::nullopt;

    // The output until the guard has ended: it ends only once the program and all it started
    // are gone, so what they printed is all in the pipe by then; what was not read yet is read
    // without waiting, since no writer is left (or one the guard could not end, which cannot hold
    // the dialog).
    std::string printed;
    std::optional<int> exit_status;
    bool reading = true;
    bool guard_running = true;
    char buffer[4096];
    while (guard_running) {
        // A negative descriptor is one poll passes over.
        pollfd fds[2] = {{reading ? out_read.get() : -1, POLLIN, 0}, {status_read.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(out_read.get(), buffer, sizeof buffer);
            if (n > 0) printed.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) reading = false;
        }
        if (fds[1].revents != 0) {
            int told = 0;
            const ssize_t n = ::read(status_read.get(), &told, sizeof told);
            if (n < 0 && errno == EINTR) continue;
            if (n == static_cast<ssize_t>(sizeof told)) exit_status = told;
            guard_running = false;
        }
    }
    if (reading && ::fcntl(out_read.get(), F_SETFL, O_NONBLOCK) == 0) {
        ssize_t n = 0;
        while ((n = ::read(out_read.get(), buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<size_t>(n));
    }
    reap_guard(lock, named, guard);

    if (!exit_status || !WIFEXITED(*exit_status) || WEXITSTATUS(*exit_status) != 0) return std::nullopt;
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
    if (printed.empty()) return std::nullopt;
    return printed;
}

void end_guard(pid_t guard) {
    if (guard > 0) ::kill(guard, SIGTERM);
}

}  // namespace bm
