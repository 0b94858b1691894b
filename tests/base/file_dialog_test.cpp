// Tests of the file dialog thread and its slot, with stand-in dialog programs; its program ended
// with the game; and the test program's refusal of every program a test has not allowed.
#include "base/file_dialog.h"

#include "base/lang.h"
#include "tests/support/program_guard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace bm {
namespace {

namespace fs = std::filesystem;

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bm_dialog_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        wait_until_idle();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void wait_until_idle() {
        // The thread only runs a short stand-in program; this waits for it, it does not time it.
        while (dialog_.busy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fs::path make_file(const std::string& name, const std::string& bytes) {
        fs::path p = root_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // The program running in the dialog now, once its thread has named it.
    pid_t wait_for_program() {
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(dialog_.lock);
                if (dialog_.program != 0 || !dialog_.busy.load()) return dialog_.program;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    test::StandInPrograms stand_ins_;
    fs::path root_;
    FileDialog dialog_;
};

TEST_F(FileDialogTest, APickedFileWaitsInTheSlotUntilTaken) {
    fs::path file = make_file("game.bmsave", "{\"v\":1}");
    open_file_dialog(dialog_, {"printf", "%s\\n", file.string()});
    wait_until_idle();
    EXPECT_TRUE(fs::is_directory(root_ / "data/saves"));
    EXPECT_EQ(take_picked_file(dialog_), std::optional<std::string>("{\"v\":1}"));
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);
}

TEST_F(FileDialogTest, APickThatCannotBeReadArrivesSoTheLoaderCanRefuseIt) {
    fs::path binary = make_file("bad.bmsave", "ok\xFF\xFE");
    struct Case {
        std::vector<std::string> command;
        std::optional<std::string> picked;
    };
    const Case cases[] = {
        {{"false"}, std::nullopt},                                          // cancelled
        {{"bm-no-such-dialog-program"}, std::nullopt},                      // missing program
        {{"printf", "%s\\n", binary.string()}, std::string("ok\xFF\xFE")},  // not UTF-8: as it is
        {{"printf", "%s\\n", (root_ / "missing").string()}, std::string()},  // unreadable: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.back());
        open_file_dialog(dialog_, c.command);
        wait_until_idle();
        EXPECT_EQ(take_picked_file(dialog_), c.picked);
        EXPECT_TRUE(fs::is_directory(root_ / "data/saves"));
    }
}

// A second request while a dialog is open is dropped: the pick goes to the first asker, for
// what it asked for.
TEST_F(FileDialogTest, ASecondRequestWhileOpenIsDropped) {
    fs::path first = make_file("first", "one");
    fs::path second = make_file("second", "two");
    fs::path gate = root_ / "gate";
    const Asker editor{AskPlace::Editor, 3};
    const Asker menu{AskPlace::Menu, 4};
    // The first dialog stays open until the gate file appears.
    std::string wait_then_print = "while [ ! -e '" + gate.string() + "' ]; do sleep 0.01; done; printf '%s\\n' '" +
                                  first.string() + "'";
    open_file_dialog(dialog_, {"sh", "-c", wait_then_print}, FileKind::Campaign, editor);
    open_file_dialog(dialog_, {"printf", "%s\\n", second.string()}, FileKind::SavedGame, menu);
    make_file("gate", "");
    wait_until_idle();
    std::optional<PickedFile> picked = take_picked_read(dialog_);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->read.bytes, std::optional<std::string>("one"));
    EXPECT_EQ(picked->kind, FileKind::Campaign);
    EXPECT_EQ(picked->asker, editor);
    EXPECT_EQ(picked->path, std::optional<fs::path>(first));  // a campaign opened from it saves there

    open_file_dialog(dialog_, {"printf", "%s\\n", second.string()}, FileKind::SavedGame, menu);
    wait_until_idle();
    picked = take_picked_read(dialog_);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->read.bytes, std::optional<std::string>("two"));
    EXPECT_EQ(picked->kind, FileKind::SavedGame);
    EXPECT_EQ(picked->asker, menu);
    EXPECT_EQ(picked->path, std::optional<fs::path>(second));
}

TEST_F(FileDialogTest, AnUntakenTextIsReplacedByTheNextPick) {
    fs::path a = make_file("a", "A");
    fs::path b = make_file("b", "B");
    open_file_dialog(dialog_, {"printf", "%s\\n", a.string()});
    wait_until_idle();
    open_file_dialog(dialog_, {"printf", "%s\\n", b.string()});
    wait_until_idle();
    EXPECT_EQ(take_picked_file(dialog_), std::optional<std::string>("B"));
}

// A program that ended by itself is reaped and no longer named: its id may be another process's
// by now, and ending the dialog must not reach that one.
TEST_F(FileDialogTest, AProgramThatEndedIsNoLongerNamed) {
    fs::path file = make_file("game.bmsave", "game");
    open_file_dialog(dialog_, {"printf", "%s\\n", file.string()});
    wait_until_idle();
    EXPECT_EQ(dialog_.program, 0);
    EXPECT_EQ(take_picked_file(dialog_), std::optional<std::string>("game"));
}

// The game ends while its dialog is open: the dialog program is ended by its id, reaped, and no
// pick arrives; no later request starts another.
TEST_F(FileDialogTest, EndingTheDialogEndsItsProgramAndStartsNoOther) {
    fs::path file = make_file("game.bmsave", "game");
    fs::path gate = root_ / "gate";
    // Left running, the program would pick the file once the gate is there.
    const std::string wait_then_print =
        "while [ ! -e '" + gate.string() + "' ]; do sleep 0.01; done; printf '%s\\n' '" + file.string() + "'";
    open_file_dialog(dialog_, {"sh", "-c", wait_then_print});
    const pid_t program = wait_for_program();
    ASSERT_GT(program, 0);
    end_file_dialog(dialog_);
    make_file("gate", "");
    wait_until_idle();
    EXPECT_EQ(dialog_.program, 0);
    // Reaped by the dialog's thread: no child of ours by that id is left to wait for.
    EXPECT_EQ(waitpid(program, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);

    open_file_dialog(dialog_, {"printf", "%s\\n", file.string()});
    EXPECT_FALSE(dialog_.busy.load());
    wait_until_idle();
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);
}

TEST(FileDialogCommand, StartsZenityInsideTheFolderTitledAndFilteredForItsKind) {
    struct Case {
        const char* language;
        FileKind kind;
        const char* title;
        const char* filter;
        const char* all;
    };
    const Case cases[] = {
        {"en", FileKind::SavedGame, "Choose a savegame", "Saved games | *.bmsave", "All files | *"},
        {"en", FileKind::Campaign, "Choose a campaign file", "Campaign files | *.bmcamp", "All files | *"},
        {"de", FileKind::SavedGame, "Spielstand wählen", "Spielstände | *.bmsave", "Alle Dateien | *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        select_language(c.language);
        const std::vector<std::string> command = file_dialog_command("/home/a b/saves", c.kind);
        // One argument each however the folder and the texts are spelled: no shell splits them.
        const std::vector<std::string> expected = {
            "zenity",
            "--file-selection",
            "--filename=/home/a b/saves/",  // the trailing slash opens the dialog inside the folder
            std::string("--title=") + c.title,
            std::string("--file-filter=") + c.filter,
            std::string("--file-filter=") + c.all,
        };
        EXPECT_EQ(command, expected);
    }
    select_language("en");
}

// The test program's guard, shown failing a test that would start a program: the dialog's own
// start (refused before its thread begins, so nothing runs), and every way of the C library
// beneath it. The probes name a program that does not exist, so that even a guard that let them
// through would start nothing.
constexpr const char* no_program = "bm-no-such-program";
char* const no_program_argv[] = {const_cast<char*>(no_program), nullptr};
bool (*probe)() = nullptr;
bool probe_refused = false;

bool refused(int result) { return result == -1 && errno == EPERM; }

TEST(ProgramGuard, ATestThatWouldStartTheDialogProgramFails) {
    select_language("en");
    EXPECT_NONFATAL_FAILURE(open_file_dialog(FileKind::SavedGame, Asker{}),
                            "would start the outside program \"zenity --file-selection");
    EXPECT_FALSE(process_file_dialog().busy.load());
    EXPECT_EQ(process_file_dialog().program, 0);
}

TEST(ProgramGuard, EveryWayToStartAProgramFailsTheTest) {
    struct Way {
        const char* name;
        bool (*refused)();
    };
    const Way ways[] = {
        {"posix_spawnp",
         [] {
             pid_t pid = 0;
             return posix_spawnp(&pid, no_program, nullptr, nullptr, no_program_argv, environ) == EPERM;
         }},
        {"posix_spawn",
         [] {
             pid_t pid = 0;
             return posix_spawn(&pid, no_program, nullptr, nullptr, no_program_argv, environ) == EPERM;
         }},
        {"system", [] { return refused(std::system(no_program)); }},
        {"popen", [] { return popen(no_program, "r") == nullptr && errno == EPERM; }},
        {"execv", [] { return refused(execv(no_program, no_program_argv)); }},
        {"execve", [] { return refused(execve(no_program, no_program_argv, environ)); }},
        {"execvp", [] { return refused(execvp(no_program, no_program_argv)); }},
        {"execvpe", [] { return refused(execvpe(no_program, no_program_argv, environ)); }},
        {"execl", [] { return refused(execl(no_program, no_program, nullptr)); }},
        {"execlp", [] { return refused(execlp(no_program, no_program, nullptr)); }},
        {"execle", [] { return refused(execle(no_program, no_program, nullptr, environ)); }},
        {"fexecve", [] { return refused(fexecve(-1, no_program_argv, environ)); }},
        {"execveat", [] { return refused(execveat(AT_FDCWD, no_program, no_program_argv, environ, 0)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        probe = way.refused;
        probe_refused = false;
        EXPECT_NONFATAL_FAILURE(probe_refused = probe(), no_program);
        EXPECT_TRUE(probe_refused);
    }
}

}  // namespace
}  // namespace bm
