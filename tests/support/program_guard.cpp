// program_guard: the test program's refusal of outside programs. The C library's ways to start a
// program are defined here, in the program itself, so every call of them (from the core library
// or a test) comes here first; an allowed one goes on to the C library's own.
#include "tests/support/program_guard.h"

#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_dialog.h"

namespace {

std::atomic<int> allowed{0};

void fail_start(const std::string& what) {
    ADD_FAILURE() << "this test would start the outside program \"" << what
                  << "\"; a test that reaches the file dialog holds it (tests/support/held_dialog.h)";
}

// The dialog's check, on the thread that opens it.
bool check_dialog_start(const std::vector<std::string>& command) {
    if (allowed.load() > 0) return true;
    std::string text;
    for (const std::string& arg : command) text += (text.empty() ? "" : " ") + arg;
    fail_start(text);
    return false;
}

class ProgramGuard : public ::testing::Environment {
public:
    void SetUp() override { bm::process_file_dialog().start_check = check_dialog_start; }
    void TearDown() override { bm::process_file_dialog().start_check = nullptr; }
};

[[maybe_unused]] ::testing::Environment* const installed = ::testing::AddGlobalTestEnvironment(new ProgramGuard);

// True when the start is refused (and the test failed); errno then says so.
bool refused(const char* program) {
    if (allowed.load() > 0) return false;
    fail_start(program != nullptr ? program : "");
    errno = EPERM;
    return true;
}

template <typename Function>
Function c_library(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The arguments of execl and its kin, up to the null one, after the first.
std::vector<char*> listed_arguments(const char* first, va_list& rest) {
    std::vector<char*> argv{const_cast<char*>(first)};
    while (char* arg = va_arg(rest, char*)) argv.push_back(arg);
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

namespace bm::test {

StandInPrograms::StandInPrograms() { ++allowed; }
StandInPrograms::~StandInPrograms() { --allowed; }

}  // namespace bm::test

extern "C" {

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    if (refused(path)) return EPERM;
    return c_library<decltype(&posix_spawn)>("posix_spawn")(pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    if (refused(file)) return EPERM;
    return c_library<decltype(&posix_spawnp)>("posix_spawnp")(pid, file, actions, attributes, argv, envp);
}

int system(const char* command) {
    // Even the question whether there is a shell runs one.
    if (refused(command != nullptr ? command : "sh")) return command != nullptr ? -1 : 0;
    return c_library<decltype(&system)>("system")(command);
}

FILE* popen(const char* command, const char* mode) {
    if (refused(command)) return nullptr;
    return c_library<decltype(&popen)>("popen")(command, mode);
}

int execve(const char* path, char* const argv[], char* const envp[]) noexcept {
    if (refused(path)) return -1;
    return c_library<decltype(&execve)>("execve")(path, argv, envp);
}

int execv(const char* path, char* const argv[]) noexcept {
    if (refused(path)) return -1;
    return c_library<decltype(&execv)>("execv")(path, argv);
}

int execvp(const char* file, char* const argv[]) noexcept {
    if (refused(file)) return -1;
    return c_library<decltype(&execvp)>("execvp")(file, argv);
}

int execvpe(const char* file, char* const argv[], char* const envp[]) noexcept {
    if (refused(file)) return -1;
    return c_library<decltype(&execvpe)>("execvpe")(file, argv, envp);
}

int fexecve(int fd, char* const argv[], char* const envp[]) noexcept {
    if (refused(argv[0] != nullptr ? argv[0] : "")) return -1;
    return c_library<decltype(&fexecve)>("fexecve")(fd, argv, envp);
}

int execveat(int fd, const char* path, char* const argv[], char* const envp[], int flags) noexcept {
    if (refused(path)) return -1;
    return c_library<decltype(&execveat)>("execveat")(fd, path, argv, envp, flags);
}

int execl(const char* path, const char* arg, ...) noexcept {
    if (refused(path)) return -1;
    va_list rest;
    va_start(rest, arg);
    std::vector<char*> argv = listed_arguments(arg, rest);
    va_end(rest);
    return execv(path, argv.data());
}

int execlp(const char* file, const char* arg, ...) noexcept {
    if (refused(file)) return -1;
    va_list rest;
    va_start(rest, arg);
    std::vector<char*> argv = listed_arguments(arg, rest);
    va_end(rest);
    return execvp(file, argv.data());
}

int execle(const char* path, const char* arg, ...) noexcept {
    if (refused(path)) return -1;
    va_list rest;
    va_start(rest, arg);
    std::vector<char*> argv = listed_arguments(arg, rest);
    char* const* envp = va_arg(rest, char* const*);
    va_end(rest);
    return execve(path, argv.data(), envp);
}

}  // extern "C"
