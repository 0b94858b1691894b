// file_dialog: the file-open dialog thread.
#include "base/file_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "base/lang.h"
#include "base/store.h"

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

// All the guard needs, made before the fork: after it, in a copy of a process with many threads,
// only what a signal handler may do is safe, so nothing is looked up or allocated there.
struct GuardPlan {
    const char* path = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int stdin_fd = -1;   // /dev/null: a group of its own reading a terminal would be stopped
    int stdout_fd = -1;  // the pipe the pick comes back on
    int stderr_fd = -1;  // /dev/null: toolkit warnings of the dialog are not ours to show
    int status_fd = -1;  // the guard writes the program's wait status here
    pid_t game = 0;
    unsigned int fd_limit = 0;  // where closing the inherited descriptors may stop
};

// The guard's slot for its status descriptor; 0 to 2 are the program's.
constexpr int guard_status_slot = 3;

// Ends the group the caller leads, the caller with it; a process that leads none only ends itself,
// so that a guard whose group was never made cannot reach the game's.
[[noreturn]] void end_own_group(int) {
    ::kill(-::getpid(), SIGKILL);
    ::_exit(127);
}

// The guard: leads a new process group, starts the program in it and waits for it, then tells its
// status and ends the group. Told by the system when the game's dialog thread is gone (which it
// is only once the guard is reaped, or with the game), it ends the group too.
[[noreturn]] void run_guard(const GuardPlan& plan) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    // The game's handlers are not the guard's. SIGKILL and SIGSTOP refuse this, harmlessly.
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &plain, nullptr);
    struct sigaction end {};
    end.sa_handler = end_own_group;
    sigemptyset(&end.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &end, nullptr);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The game died before the guard could be told.
    if (::getppid() != plan.game) end_own_group(0);

    ::dup2(plan.stdin_fd, STDIN_FILENO);
    ::dup2(plan.stdout_fd, STDOUT_FILENO);
    ::dup2(plan.stderr_fd, STDERR_FILENO);
    ::dup2(plan.status_fd, guard_status_slot);
    ::fcntl(guard_status_slot, F_SETFD, FD_CLOEXEC);
    // Nothing else of the game's stays open in the guard: its display connection, its sound
    // device, its files.
    if (::close_range(guard_status_slot + 1, ~0U, 0) != 0)
        for (unsigned int fd = guard_status_slot + 1; fd < plan.fd_limit; ++fd) ::close(static_cast<int>(fd));
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    const pid_t guard = ::getpid();
    const pid_t program = ::vfork();
    if (program == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != guard) ::_exit(127);
        // The system call itself: whatever may stand in for the C library's execve in this
        // program need not be safe here.
        ::syscall(SYS_execve, plan.path, plan.argv, plan.envp);
        ::_exit(127);
    }
    // The pick's pipe ends with the program and what it started, never with the guard.
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    if (program > 0) {
        int status = 0;
        while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        (void)!::write(guard_status_slot, &status, sizeof status);
    }
    end_own_group(0);
}

// Forks the guard, unless the game has ended its dialogs: then none starts. The group is named
// in the dialog before the lock is let go, so end_file_dialog always finds it; the game's
// signals wait until the guard has its own handlers.
pid_t start_guard(FileDialog& dialog, const GuardPlan& plan) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> guard(dialog.lock);
        if (!dialog.ended) {
            pid = ::_Fork();
            if (pid == 0) run_guard(plan);
            // Made here too, so that the group exists before anyone may signal it.
            if (pid > 0 && ::setpgid(pid, pid) != 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                pid = -1;
            }
            if (pid > 0) dialog.program_group = pid;
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return pid;
}

// Ends whatever is left of the group. Its guard is not reaped yet, so the id is still the group's.
void end_group(FileDialog& dialog, pid_t group) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    if (dialog.program_group == group) ::kill(-group, SIGKILL);
}

// Ends the group and takes its name back, then reaps the guard: end_file_dialog never signals
// an id that another group may have.
void reap_guard(FileDialog& dialog, pid_t group) {
    {
        std::lock_guard<std::mutex> guard(dialog.lock);
        ::kill(-group, SIGKILL);
        dialog.program_group = 0;
    }
    while (::waitpid(group, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Runs the program with its output on a pipe; the printed text when it exits with 0.
std::optional<std::string> run_program(FileDialog& dialog, const std::vector<std::string>& command) {
    if (command.empty()) return std::nullopt;
    const std::optional<std::string> path = find_program(command[0]);
    if (!path) return std::nullopt;

    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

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

    rlimit files{};
    const rlim_t limit = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    const GuardPlan plan{path->c_str(), argv.data(), envp.data(), null_in.get(), out_write.get(), null_out.get(),
                         status_write.get(), ::getpid(),
                         static_cast<unsigned int>(std::min<rlim_t>(limit, 1U << 16))};
    const pid_t group = start_guard(dialog, plan);
    out_write.reset();
    status_write.reset();
    null_in.reset();
    null_out.reset();
    if (group <= 0) return std::nullopt;

    // The output until the program and all it started are gone; the status once the guard is.
    // Whatever the group still holds once its guard has ended is ended with it, so a child of
    // the program that keeps the pipe open cannot hold the dialog.
    std::string printed;
    std::optional<int> exit_status;
    bool reading = true;
    bool guard_running = true;
    char buffer[4096];
    while (reading || guard_running) {
        // A negative descriptor is one poll passes over.
        pollfd fds[2] = {{reading ? out_read.get() : -1, POLLIN, 0},
                         {guard_running ? status_read.get() : -1, POLLIN, 0}};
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
            end_group(dialog, group);
        }
    }
    reap_guard(dialog, group);

    if (!exit_status || !WIFEXITED(*exit_status) || WEXITSTATUS(*exit_status) != 0) return std::nullopt;
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
    if (printed.empty()) return std::nullopt;
    return printed;
}

// zenity splits a filter at its bar: a name keeps none, and no blanks at its ends.
std::string filter_name(std::string name) {
    std::erase(name, '|');
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "*";
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// The pick goes to the asker that opened the dialog; an earlier pick nobody took is dropped.
void put_pick(FileDialog& dialog, FileRead read, std::optional<std::filesystem::path> path) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    if (!read.bytes) read.bytes.emplace();
    dialog.picked = PickedFile{std::move(read), dialog.open_kind, dialog.open_asker, std::move(path)};
}

void dialog_thread(FileDialog& dialog, std::vector<std::string> command) {
    pthread_setname_np(pthread_self(), "file dialog");
    std::error_code ec;
    std::filesystem::create_directories(data_dir() / "saves", ec);
    // The bytes go as they are, text or not; a file that cannot be read, or is too large to be,
    // goes as nothing (marked when too large). Either way the loader refuses it with its message.
    if (std::optional<std::string> path = run_program(dialog, command))
        put_pick(dialog, read_file_capped(*path), *path);
    dialog.busy.store(false);
}

}  // namespace

FileDialog& process_file_dialog() {
    static FileDialog& dialog = *new FileDialog;
    return dialog;
}

void end_file_dialog(FileDialog& dialog) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    dialog.ended = true;
    if (dialog.program_group > 0) ::kill(-dialog.program_group, SIGKILL);
}

std::vector<std::string> file_dialog_command(const std::string& start_folder, FileKind kind) {
    // zenity opens inside a folder when the file name ends with a slash.
    std::string folder = start_folder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const bool saves = kind == FileKind::SavedGame;
    return {"zenity",
            "--file-selection",
            "--filename=" + folder,
            "--title=" + tr(saves ? "save.choose" : "campaign.choose"),
            "--file-filter=" + filter_name(tr(saves ? "file.saves" : "campaign.title")) +
                (saves ? " | *.bmsave" : " | *.bmcamp"),
            "--file-filter=" + filter_name(tr("file.all")) + " | *"};
}

void open_file_dialog(FileDialog& dialog, std::vector<std::string> command, FileKind kind, Asker asker) {
    if (dialog.busy.exchange(true)) return;
    {
        std::lock_guard<std::mutex> guard(dialog.lock);
        dialog.open_kind = kind;
        dialog.open_asker = asker;
        if (dialog.held) return;
        if (dialog.ended) {
            dialog.busy.store(false);
            return;
        }
    }
    if (dialog.start_check && !dialog.start_check(command)) {
        dialog.busy.store(false);
        return;
    }
    try {
        std::thread(dialog_thread, std::ref(dialog), std::move(command)).detach();
    } catch (const std::system_error&) {
        dialog.busy.store(false);
    }
}

void open_file_dialog(FileKind kind, Asker asker) {
    std::error_code ec;
    std::filesystem::path saves = std::filesystem::absolute(data_dir() / "saves", ec);
    if (ec) saves = data_dir() / "saves";
    // Built here: only the thread that draws translates.
    open_file_dialog(process_file_dialog(), file_dialog_command(saves.string(), kind), kind, asker);
}

void pick_in_held_dialog(FileDialog& dialog, FileRead read, std::optional<std::filesystem::path> path) {
    if (!dialog.busy.load()) {
        std::lock_guard<std::mutex> guard(dialog.lock);
        dialog.open_asker = Asker{};
    }
    put_pick(dialog, std::move(read), std::move(path));
    dialog.busy.store(false);
}

std::optional<PickedFile> take_picked_read(FileDialog& dialog) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    std::optional<PickedFile> picked = std::move(dialog.picked);
    dialog.picked.reset();
    return picked;
}

std::optional<PickedFile> take_picked_read() { return take_picked_read(process_file_dialog()); }

std::optional<std::string> take_picked_file(FileDialog& dialog) {
    std::optional<PickedFile> picked = take_picked_read(dialog);
    if (!picked) return std::nullopt;
    return std::move(picked->read.bytes);
}

}  // namespace bm
