// dialog_child: the test program as a small game that opens the file dialog (a start hook, run
// before main when the test program is started so), and the test's side of it.
#include "tests/support/dialog_child.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/file_dialog.h"
#include "base/told_language.h"
#include "tests/support/program_guard.h"

extern char** environ;

namespace bm::test {

namespace {

// How long a child may keep a test waiting before the test gives up on it: far more than any
// dialog here needs on a machine however busy.
constexpr int hang_bound_ms = 120000;

void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

// Waits for the line that lets the child go on; false when its test has gone.
bool wait_for_go() {
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1 && c == '\n') return true;
        if (n == 0 || (n < 0 && errno != EINTR)) return false;
    }
}

std::string answer(FileDialog& dialog) {
    if (std::optional<std::string> picked = take_picked_file(dialog)) return "picked " + *picked;
    if (std::optional<std::string> failure = take_dialog_failure(dialog)) return "failed " + *failure;
    return "nothing";
}

[[noreturn]] void run_child(int argc, char** argv) {
    const bool may_not_kill = std::strcmp(argv[2], "may-not-kill") == 0;
    std::vector<std::vector<std::string>> commands(1);
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], ";") == 0) commands.emplace_back();
        else commands.back().emplace_back(argv[i]);
    }
    commands.pop_back();
    // Dropped from what any program it starts may have: its dialog's guard is as a player's.
    if (may_not_kill && ::prctl(PR_CAPBSET_DROP, CAP_KILL, 0, 0, 0) != 0) {
        say("skip the right to end other users' processes cannot be given up here: " +
            std::generic_category().message(errno));
        ::_exit(0);
    }
    // The player chose German: the frame noted it, and the dialog's thread tells its lines in it.
    note_told_language("de");
    say("ready");
    if (!wait_for_go()) ::_exit(1);
    // Nothing the dialog does may hang on the folder it was started in.
    if (::chdir("/") != 0) ::_exit(1);
    StandInPrograms allowed;
    FileDialog& dialog = *new FileDialog;
    for (std::vector<std::string>& command : commands) {
        open_file_dialog(dialog, std::move(command));
        int waited = 0;
        while (dialog.busy.load()) {
            if ((waited += 5) > hang_bound_ms) {
                say("stuck: the dialog stayed busy");
                ::_exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        say(answer(dialog));
    }
    say("done");
    ::_exit(0);
}

// Runs after the dialog guard's own start hook, which must have learnt how this start was made.
[[gnu::constructor(200)]] void start_as_dialog_child(int argc, char** argv, char**) {
    if (argc < 3 || std::strcmp(argv[1], dialog_child_mode) != 0) return;
    run_child(argc, argv);
}

}  // namespace

DialogChild::DialogChild(const std::vector<std::string>& argv, const std::string& folder) {
    int in[2];
    int out[2];
    int err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes for the child: " << std::strerror(errno);
        return;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    StandInPrograms allowed;
    const int error = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (error != 0) {
        pid_ = -1;
        ADD_FAILURE() << "the child " << argv[0] << " did not start: " << std::strerror(error);
    }
}

DialogChild::~DialogChild() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0) ::close(fd);
}

bool DialogChild::read_more(const char* awaited) {
    for (;;) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, hang_bound_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            ADD_FAILURE() << "the dialog's child said nothing for two minutes while the test waited for " << awaited;
            return false;
        }
        char buffer[4096];
        if (fds[1].revents != 0) {
            const ssize_t n = ::read(err_, buffer, sizeof buffer);
            if (n > 0) errors_.append(buffer, static_cast<size_t>(n));
            else {
                ::close(err_);
                err_ = -1;
            }
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n > 0) {
                said_.append(buffer, static_cast<size_t>(n));
                return true;
            }
            ::close(out_);
            out_ = -1;
            return false;
        }
    }
}

std::optional<std::string> DialogChild::line(const char* awaited) {
    size_t end = std::string::npos;
    while ((end = said_.find('\n')) == std::string::npos) {
        if (out_ < 0 || !read_more(awaited)) {
            ADD_FAILURE() << "the dialog's child ended before it said " << awaited << "; its errors: " << errors_;
            return std::nullopt;
        }
    }
    std::string line = said_.substr(0, end);
    said_.erase(0, end + 1);
    return line;
}

void DialogChild::go() { (void)!::write(in_, "\n", 1); }

std::string DialogChild::finish() {
    while (out_ >= 0 && read_more("its end")) {
    }
    while (err_ >= 0) {
        pollfd fd{err_, POLLIN, 0};
        if (::poll(&fd, 1, hang_bound_ms) <= 0) {
            ADD_FAILURE() << "the dialog's child kept its standard error open for two minutes after its end";
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(err_, buffer, sizeof buffer);
        if (n > 0) errors_.append(buffer, static_cast<size_t>(n));
        else {
            ::close(err_);
            err_ = -1;
        }
    }
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the dialog's child ended with status " << status;
    }
    return errors_;
}

std::string own_program_file() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::optional<std::string> own_loader() {
    std::optional<std::string> loader;
    // The first object listed is the program itself.
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            for (size_t i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_INTERP)
                    *static_cast<std::optional<std::string>*>(found) =
                        reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1;
        },
        &loader);
    return loader;
}

}  // namespace bm::test
