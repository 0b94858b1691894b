// guard_process: the guard's own process, and the start hook that makes a start of this program
// with guard_mode one (and lets any other start learn how it was made).
#include "base/guard_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/owned_fd.h"
#include "base/self_start.h"

namespace bm {

namespace {

void tell_game(GuardReport report) { (void)!::write(guard_status_slot, &report, sizeof report); }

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

}  // namespace

sigset_t guard_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT}) sigaddset(&signals, sig);
    return signals;
}

}  // namespace bm
