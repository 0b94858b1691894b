// dialog_guard: the guard over the dialog program's processes, and the start hook that makes a
// fresh start of this program one.
#include "base/dialog_guard.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/auxv.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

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

// What the guard tells the game on its status descriptor, a record a write (a pipe passes a
// write this small whole): that it runs; that the program could not start (`error`); the
// program's wait status (`value`) when it ended by itself; a process below it that it was not
// allowed to end (`value` its id, `error` why), left running.
enum class GuardNews : int32_t { Running, ProgramFailed, Ended, Left };

struct GuardReport {
    GuardNews news = GuardNews::Running;
    int32_t value = 0;
    int32_t error = 0;
};

void tell_game(GuardReport report) { (void)!::write(guard_status_slot, &report, sizeof report); }

std::string error_text(int error) { return std::generic_category().message(error); }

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
// A child it may not signal (another user's, such as a set-user-id helper's) is told to the game
// once and left running: waiting for it would hold the dialog for as long as it chose to live.
void end_everything_below(pid_t self) {
    std::vector<pid_t> left;
    int unseen = 0;
    for (;;) {
        const std::optional<std::vector<pid_t>> children = children_of(self);
        if (!children) return;
        std::vector<pid_t> killed;
        for (pid_t child : *children) {
            if (std::find(left.begin(), left.end(), child) != left.end()) continue;
            if (::kill(child, SIGKILL) == 0) {
                killed.push_back(child);
                continue;
            }
            left.push_back(child);
            tell_game({GuardNews::Left, child, errno});
        }
        for (pid_t child : killed)
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        if (!killed.empty()) continue;
        // /proc shows none but those left; the system must agree. One that has ended is reaped
        // here (a left one too, whose id may then come back as another's); one /proc has not shown
        // yet is looked for again (for a while: the guard must end). With some left running the
        // system cannot tell the two apart, and a killed process starts no other, so /proc's word
        // stands then.
        siginfo_t any{};
        if (::waitid(P_ALL, 0, &any, WEXITED | WNOHANG | WNOWAIT) != 0) return;
        if (any.si_pid != 0) {
            ::waitpid(any.si_pid, nullptr, 0);
            std::erase(left, any.si_pid);
            continue;
        }
        if (!left.empty() || ++unseen > 1000) return;
        const timespec moment{0, 1000000};
        ::nanosleep(&moment, nullptr);
    }
}

// The guard, in a process of its own with one thread: starts the program in a new group and
// waits for it, for the game's end of the dialog or for the game's death. Then it ends the
// program's group and everything left below it, tells the program's status when the program
// ended by itself, and ends.
[[noreturn]] void run_guard(pid_t game, const char* path, char* const* argv, char* const* envp) {
    // News for a game that has died finds no reader: the write fails, and the guard goes on
    // ending what is below it.
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &broken_pipe, nullptr);
    // The standard error the guard was started with is the game's, for what the loader had to say
    // had the guard not started; nothing of the guard's or the program's goes there.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    else ::close(STDERR_FILENO);
    ::fcntl(guard_status_slot, F_SETFD, FD_CLOEXEC);
    tell_game({GuardNews::Running, 0, 0});
    const sigset_t waited = guard_signals();
    ::sigprocmask(SIG_BLOCK, &waited, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The game died, or ended the dialog, before the guard could be told: nothing starts.
    if (::getppid() != game || is_ending_pending()) ::_exit(0);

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
        tell_game({GuardNews::ProgramFailed, 0, errno});
        ::_exit(127);
    }
    if (program < 0) tell_game({GuardNews::ProgramFailed, 0, errno});
    // Made here too, so that the group exists before the guard may signal it.
    if (program > 0) ::setpgid(program, program);
    // The pick's pipe ends with the program and what it started, never with the guard.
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
    if (told) tell_game({GuardNews::Ended, status, 0});
    ::_exit(0);
}

// How this program starts itself again as a guard, learnt before main: through /proc/self/exe
// with `loader_args` before the guard's own. Started by the system, /proc/self/exe is this
// program's own file and `loader_args` is empty. Started through the dynamic loader (`ld.so
// ./game`), it is the loader, and `loader_args` are the options the loader was given and then
// this program's file, found at start-up as a full path; `problem` says why that file was not
// found, if it was not. Set once by the start hook, before any thread; never freed.
struct SelfStart {
    std::vector<std::string> loader_args;
    std::string problem;
};

const SelfStart* self_start = nullptr;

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

void note_self_start(int argc, uintptr_t own_code) {
    SelfStart* start = new SelfStart;
    self_start = start;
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
    else start->problem = "the game's own file was not found in /proc/self/maps";
}

// A process started as a dialog's guard (run_guarded_program starts this program's own file so)
// becomes the guard before anything else of the program runs, and ends as one. Any other start
// learns how it would start a guard.
[[gnu::constructor(101), gnu::used]] void start_as_guard(int argc, char** argv, char** envp) {
    if (argc < 5 || std::strcmp(argv[1], guard_mode) != 0) {
        note_self_start(argc, reinterpret_cast<uintptr_t>(&start_as_guard));
        return;
    }
    char* end = nullptr;
    const long game = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || game <= 0) ::_exit(127);
    run_guard(static_cast<pid_t>(game), argv[3], argv + 4, envp);
}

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
    if (!said.empty()) return said;
    if (WIFSIGNALED(status)) return "the dialog's guard was ended by signal " + std::to_string(WTERMSIG(status));
    return "the dialog's guard ended at its start with status " + std::to_string(WEXITSTATUS(status));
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
                // Once, by the guard, for each process left.
                std::fprintf(stderr, "BryndleMarch: the file dialog left process %d running: %s\n",
                             static_cast<int>(report.value), error_text(report.error).c_str());
                break;
        }
    }
    read.bytes.erase(0, at);
}

// What the loader printed before a guard that did not start; only the end of much is kept.
constexpr size_t kept_start_text = 4096;

}  // namespace

GuardedRun run_guarded_program(const std::vector<std::string>& command, std::mutex& lock, pid_t& named,
                               const bool& ended) {
    if (command.empty()) return {};
    const std::optional<std::string> path = find_program(command[0]);
    if (!path) return {std::nullopt, command[0] + ": " + error_text(ENOENT)};
    if (self_start == nullptr) return {std::nullopt, "the game's start hook did not run"};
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
    if (news.program_error != 0) return {std::nullopt, *path + ": " + error_text(news.program_error)};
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
