// Tests of the file dialog thread and its slot, with stand-in dialog programs; its program ended
// with the game; the dialog opened however the game was started, or the reason it could not; and
// the test program's refusal of every program a test has not allowed.
#include "base/file_dialog.h"

#include "base/lang.h"
#include "base/system_reason.h"
#include "tests/support/dialog_child.h"
#include "tests/support/leaving_children.h"
#include "tests/support/processes_seen.h"
#include "tests/support/program_guard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::leaving_children;
using test::LeavingChild;
using test::processes_seen;
using test::ProcessSeen;

// The processes still running (not ended and waiting to be reaped).
std::vector<ProcessSeen> live_processes() {
    std::vector<ProcessSeen> live = processes_seen();
    std::erase_if(live, [](const ProcessSeen& p) { return p.state == 'Z'; });
    return live;
}

// The running processes `sleep <wait>`.
std::vector<ProcessSeen> sleeping(const std::string& wait) {
    std::vector<ProcessSeen> found;
    for (ProcessSeen& p : live_processes())
        if (p.args == std::vector<std::string>{"sleep", wait}) found.push_back(std::move(p));
    return found;
}

// A wait nobody else's sleep has: this test program's id, after `seconds`.
std::string unique_wait(int seconds) { return std::to_string(seconds) + "." + std::to_string(getpid()); }

// Waits until `done` holds, checked every few ms, or a generous bound passes (then false): a hang
// guard for what the system does after a kill, not a measure of anything.
template <typename Condition>
bool eventually(Condition done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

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
    void wait_until_idle() { wait_until_idle(dialog_); }
    static void wait_until_idle(FileDialog& dialog) {
        // The thread only runs a short stand-in program; this waits for it, it does not time it.
        while (dialog.busy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fs::path make_file(const std::string& name, const std::string& bytes) {
        fs::path p = root_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // The guard of the dialog open now, once its thread has named it.
    pid_t wait_for_guard() { return wait_for_guard(dialog_); }
    static pid_t wait_for_guard(FileDialog& dialog) {
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(dialog.lock);
                if (dialog.guard != 0 || !dialog.busy.load()) return dialog.guard;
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
    EXPECT_EQ(dialog_.guard, 0);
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
    const pid_t guard = wait_for_guard();
    ASSERT_GT(guard, 0);
    end_file_dialog(dialog_);
    make_file("gate", "");
    wait_until_idle();
    EXPECT_EQ(dialog_.guard, 0);
    // Reaped by the dialog's thread: no child of ours by that id is left to wait for.
    EXPECT_EQ(waitpid(guard, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);

    open_file_dialog(dialog_, {"printf", "%s\\n", file.string()});
    EXPECT_FALSE(dialog_.busy.load());
    wait_until_idle();
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);
}

// The program runs in a group of its own under its guard, and ending the dialog ends everything
// in it: the program and the child it waits for (a stand-in that runs its waiting command as a
// child, not by exec). The dialog is idle only once they are gone, since the child holds the
// pick's pipe.
TEST_F(FileDialogTest, EndingTheDialogEndsTheProgramsWholeGroup) {
    const std::string wait = unique_wait(61);
    open_file_dialog(dialog_, {"sh", "-c", "sleep " + wait + "; exit 1"});
    const pid_t guard = wait_for_guard();
    ASSERT_GT(guard, 0);
    ASSERT_TRUE(eventually([&] { return !sleeping(wait).empty(); }));
    const std::vector<ProcessSeen> waiting = sleeping(wait);
    ASSERT_EQ(waiting.size(), 1u);
    // The child's group is the program's: led by its parent, the guard's child.
    const pid_t program = waiting[0].parent;
    EXPECT_EQ(waiting[0].group, program);
    EXPECT_NE(waiting[0].group, getpgrp());
    bool program_seen = false;
    for (const ProcessSeen& p : live_processes())
        if (p.pid == program) program_seen = p.parent == guard && p.group == program;
    EXPECT_TRUE(program_seen);

    end_file_dialog(dialog_);
    wait_until_idle();
    EXPECT_TRUE(sleeping(wait).empty());
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);
}

// A program that picks and ends leaves nothing behind: whatever it started is ended with it, and
// the pick arrives even though that child held the pick's pipe.
TEST_F(FileDialogTest, WhatAProgramLeftRunningEndsWithItAndItsPickArrives) {
    fs::path file = make_file("game.bmsave", "game");
    fs::path marker = root_ / "left-running";
    // Left running, the child would write the marker once its sleep ends.
    const std::string leave_child =
        "(sleep 3; touch '" + marker.string() + "') & printf '%s\\n' '" + file.string() + "'";
    open_file_dialog(dialog_, {"sh", "-c", leave_child});
    wait_until_idle();
    EXPECT_EQ(take_picked_file(dialog_), std::optional<std::string>("game"));
    EXPECT_EQ(dialog_.guard, 0);
    // The child held the pipe: the dialog was idle only once it was gone, so it never got to
    // write the marker.
    EXPECT_FALSE(fs::exists(marker));
}

// The game dies without ending its dialog (killed): the system tells the dialog's guard, which
// ends the program's group, the program's child with it, and every child that left the group.
TEST_F(FileDialogTest, TheDialogsProcessesEndWhenTheGameIsKilled) {
    const std::string wait = unique_wait(3662);
    std::string program;
    for (size_t i = 0; i < std::size(leaving_children); ++i)
        program += test::start_leaving_child(leaving_children[i], (root_ / ("left-" + std::to_string(i))).string(), wait);
    program += "sleep " + wait + "; exit 1";
    const size_t sleepers = std::size(leaving_children) + 1;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        close(ends[0]);
        open_file_dialog(dialog_, {"sh", "-c", program});
        const pid_t guard = wait_for_guard();
        while (sleeping(wait).size() < sleepers) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (void)!write(ends[1], &guard, sizeof guard);
        while (true) pause();
    }
    close(ends[1]);
    pid_t guard = 0;
    const bool told = read(ends[0], &guard, sizeof guard) == static_cast<ssize_t>(sizeof guard);
    close(ends[0]);
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    ASSERT_TRUE(told);
    ASSERT_GT(guard, 0);
    const bool gone = eventually([&] {
        for (const ProcessSeen& p : live_processes())
            if (p.pid == guard || p.group == guard) return false;
        return sleeping(wait).empty();
    });
    EXPECT_TRUE(gone);
    for (const ProcessSeen& p : sleeping(wait)) kill(p.pid, SIGKILL);
}

// What the program starts is ended with it even when it has left the program's group (a session
// or a group of its own, or a daemon whose parents are gone): when the program picks, when it
// cancels, and when the game ends the dialog. The dialog is idle only once they are gone.
TEST_F(FileDialogTest, WhatTheProgramStartedOutsideItsGroupEndsWithIt) {
    const fs::path file = make_file("game.bmsave", "game");
    enum class End { Picks, Cancels, EndedByTheGame };
    const struct {
        End end;
        const char* name;
    } ends[] = {{End::Picks, "the program picks"},
                {End::Cancels, "the program cancels"},
                {End::EndedByTheGame, "the game ends the dialog"}};
    int run = 0;
    for (const LeavingChild& child : leaving_children) {
        for (const auto& end : ends) {
            SCOPED_TRACE(std::string(child.name) + ", " + end.name);
            const std::string wait = unique_wait(3670 + run);
            const fs::path marker = root_ / ("left-" + std::to_string(run++));
            std::string program = test::start_leaving_child(child, marker.string(), wait);
            if (end.end == End::Picks) program += "printf '%s\\n' '" + file.string() + "'";
            if (end.end == End::Cancels) program += "exit 1";
            if (end.end == End::EndedByTheGame) program += "sleep " + wait + "; exit 1";
            // A dialog of its own: one the game has ended starts no other.
            auto dialog = std::make_unique<FileDialog>();
            open_file_dialog(*dialog, {"sh", "-c", program});
            if (end.end == End::EndedByTheGame) {
                ASSERT_GT(wait_for_guard(*dialog), 0);
                ASSERT_TRUE(eventually([&] { return sleeping(wait).size() == 2; }));
                end_file_dialog(*dialog);
            }
            wait_until_idle(*dialog);
            // It did leave, and is gone.
            EXPECT_TRUE(fs::exists(marker));
            EXPECT_EQ(sleeping(wait).size(), 0u);
            EXPECT_EQ(dialog->guard, 0);
            EXPECT_EQ(take_picked_file(*dialog),
                      end.end == End::Picks ? std::optional<std::string>("game") : std::nullopt);
            for (const ProcessSeen& p : sleeping(wait)) kill(p.pid, SIGKILL);
        }
    }
}

// The program is found on PATH as execvp finds it: a folder earlier on PATH that holds a folder or
// a file that cannot be run by that name is passed over; a name with a slash is taken as it is.
TEST_F(FileDialogTest, TheProgramIsTheFirstOnPathThatCanRun) {
    fs::path file = make_file("game.bmsave", "game");
    const fs::path folder_first = root_ / "folder-first";
    const fs::path plain_first = root_ / "plain-first";
    fs::create_directories(folder_first / "printf");
    fs::create_directories(plain_first);
    make_file("plain-first/printf", "not a program");
    const fs::path stand_in = make_file("stand-in", "#!/bin/sh\nprintf '%s\\n' \"$1\"\n");
    fs::permissions(stand_in, fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        {"a folder of that name first", folder_first.string() + ":" + path, {"printf", "%s\n", file.string()}},
        {"a file that cannot run first", plain_first.string() + ":" + path, {"printf", "%s\n", file.string()}},
        {"named by its path", "/nowhere", {stand_in.string(), file.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("PATH", c.path.c_str(), 1);
        open_file_dialog(dialog_, c.command);
        wait_until_idle();
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(take_picked_file(dialog_), std::optional<std::string>("game"));
    }
}

// The test program started again as a game that opens the dialog, by the system or through the
// dynamic loader (by a relative name, and with options of the loader's own): the dialog's guard is
// this program started afresh the same way, and the pick arrives.
TEST_F(FileDialogTest, TheDialogOpensHoweverTheGameWasStarted) {
    const std::optional<std::string> loader = test::own_loader();
    if (!loader) GTEST_SKIP() << "the test program names no dynamic loader to be started through";
    const fs::path self = test::own_program_file();
    const fs::path file = make_file("game.bmsave", "game");
    struct Case {
        const char* name;
        std::vector<std::string> start;
    };
    const Case cases[] = {
        {"by the system", {self.string()}},
        {"through the loader, by a name relative to its folder", {*loader, "./" + self.filename().string()}},
        {"through the loader, with its options", {*loader, "--inhibit-cache", self.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = c.start;
        argv.insert(argv.end(), {test::dialog_child_mode, "may-kill", "printf", "%s\\n", file.string(), ";"});
        test::DialogChild child(argv, self.parent_path().string());
        EXPECT_EQ(child.line("its start"), "ready");
        child.go();
        EXPECT_EQ(child.line("the pick"), "picked game");
        EXPECT_EQ(child.line("its end"), "done");
        child.finish();
    }
}

// The guard cannot start: the game was started through the loader by a name that is gone since
// (the file is still there, by its first name). The dialog tells why, in the loader's words, and
// is free again at once: the next open is tried, and tells it again. Nothing is picked.
TEST_F(FileDialogTest, AGuardThatCannotStartIsToldAndTheDialogIsFreeAgain) {
    const std::optional<std::string> loader = test::own_loader();
    if (!loader) GTEST_SKIP() << "the test program names no dynamic loader to be started through";
    const fs::path self = test::own_program_file();
    const fs::path gone = self.parent_path() / ("gone-" + std::to_string(getpid()) + "-" + self.filename().string());
    std::error_code ec;
    fs::create_hard_link(self, gone, ec);
    if (ec) GTEST_SKIP() << "the test program cannot have a second name beside it: " << ec.message();
    struct Unlink {
        fs::path path;
        ~Unlink() {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } unlink_gone{gone};
    const fs::path file = make_file("game.bmsave", "game");
    const std::vector<std::string> argv = {*loader, gone.string(), test::dialog_child_mode, "may-kill",
                                           "printf", "%s\\n", file.string(), ";",
                                           "printf", "%s\\n", file.string(), ";"};
    test::DialogChild child(argv, root_.string());
    ASSERT_EQ(child.line("its start"), "ready");
    fs::remove(gone);
    child.go();
    for (const char* open : {"the first open's answer", "the second open's answer"}) {
        SCOPED_TRACE(open);
        const std::optional<std::string> said = child.line(open);
        ASSERT_TRUE(said);
        EXPECT_EQ(said->rfind("failed ", 0), 0u) << *said;
        // The loader names the file it could not load, and the system's reason.
        EXPECT_NE(said->find(gone.string()), std::string::npos) << *said;
        EXPECT_NE(said->find("No such file or directory"), std::string::npos) << *said;
    }
    EXPECT_EQ(child.line("its end"), "done");
    child.finish();
}

// Without /proc (unmounted in a mount namespace of a thread of the test's own, which the dialog's
// thread it opens shares) the dialog cannot start its guard, which it starts through
// /proc/self/exe: the player is told that /proc is missing, not that a file is, which reads as a
// missing dialog program.
TEST_F(FileDialogTest, ADialogThatCannotStartWithoutProcSaysSo) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may unmount /proc, in a mount namespace of its own";
    std::string refused;
    std::thread without_proc([&] {
        if (::unshare(CLONE_NEWNS) != 0) {
            refused = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0) {
            refused = std::string("/proc cannot be unmounted: ") + std::strerror(errno);
            return;
        }
        open_file_dialog(dialog_, {"sh", "-c", "exit 0"});
        wait_until_idle();
    });
    without_proc.join();
    if (!refused.empty()) GTEST_SKIP() << refused;
    EXPECT_EQ(take_dialog_failure(dialog_), std::optional<std::string>(tr("file.no_proc")));
    EXPECT_NE(tr("file.no_proc"), "file.no_proc");
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);
    // With /proc, the same dialog opens.
    open_file_dialog(dialog_, {"sh", "-c", "exit 0"});
    wait_until_idle();
    EXPECT_EQ(take_dialog_failure(dialog_), std::nullopt);
}

// The dialog's program cannot be started: no program of that name, or a file of it that the
// system will not run. The reason is there to tell, and the dialog is free again.
TEST_F(FileDialogTest, AProgramThatCannotStartIsTold) {
    const fs::path not_a_program = make_file("not-a-program", "no start line here\n");
    fs::permissions(not_a_program, fs::perms::owner_all);
    fs::create_directories(root_ / "empty");
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    struct Case {
        const char* name;
        std::vector<std::string> command;
        std::string failure;
    };
    const Case cases[] = {
        {"no program of that name", {"zenity", "--file-selection"}, "zenity could not be started: no such file or folder"},
        {"a file the system will not run", {not_a_program.string()},
         not_a_program.string() + " could not be started: the system reports: Exec format error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("PATH", (root_ / "empty").c_str(), 1);
        open_file_dialog(dialog_, c.command);
        wait_until_idle();
        setenv("PATH", path.c_str(), 1);
        const std::optional<std::string> failure = take_dialog_failure(dialog_);
        ASSERT_TRUE(failure);
        EXPECT_EQ(reason_text(*failure), c.failure);
        EXPECT_EQ(take_dialog_failure(dialog_), std::nullopt);
        EXPECT_EQ(take_picked_file(dialog_), std::nullopt);
        EXPECT_EQ(dialog_.guard, 0);
    }
}

// A process below the dialog that its guard may not end (another user's, as a set-user-id
// helper's is to a player's guard: here the test's child gives up the right to end other users'
// processes, and a child of the dialog program becomes the user nobody) never holds the dialog:
// it is left running, its id printed on the standard error once, and the next open is answered
// at once. What the guard may end still ends: the child that left the program's session.
TEST_F(FileDialogTest, AProcessTheGuardMayNotEndNeverHoldsTheDialog) {
    if (geteuid() != 0) GTEST_SKIP() << "a process of another user can be made here only as root";
    const std::string wait = unique_wait(3701);
    const std::string other_wait = unique_wait(3702);
    const fs::path nobody_marker = root_ / "became-nobody";
    const fs::path first = make_file("first.bmsave", "first");
    const fs::path second = make_file("second.bmsave", "second");
    // The marker is opened before the change of user and written after it: written, the change held.
    const std::string program =
        "perl -e 'use POSIX (); open(my $f, \">\", $ARGV[0]) or die; defined(POSIX::setuid(65534)) or die; "
        "print $f \"nobody\"; close($f); exec(\"sleep\", $ARGV[1]);' '" +
        nobody_marker.string() + "' '" + wait +
        "' </dev/null >/dev/null 2>&1 &\ni=0\nwhile [ ! -s '" + nobody_marker.string() +
        "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n" +
        test::start_leaving_child(test::leaving_children[0], (root_ / "left-session").string(), other_wait) +
        "printf '%s\\n' '" + first.string() + "'";
    const std::vector<std::string> argv = {test::own_program_file(), test::dialog_child_mode, "may-not-kill",
                                           "sh", "-c", program, ";",
                                           "printf", "%s\\n", second.string(), ";"};
    test::DialogChild child(argv, root_.string());
    const std::optional<std::string> start = child.line("its start");
    ASSERT_TRUE(start);
    if (start->rfind("skip ", 0) == 0) GTEST_SKIP() << start->substr(5);
    ASSERT_EQ(*start, "ready");
    child.go();
    EXPECT_EQ(child.line("the first pick"), "picked first");
    EXPECT_EQ(child.line("the second pick"), "picked second");
    EXPECT_EQ(child.line("its end"), "done");
    const std::string errors = child.finish();
    const std::vector<ProcessSeen> left = sleeping(wait);
    for (const ProcessSeen& p : left) kill(p.pid, SIGKILL);
    if (!fs::exists(nobody_marker) || fs::file_size(nobody_marker) == 0)
        GTEST_SKIP() << "no process of the user nobody could be made here";
    ASSERT_EQ(left.size(), 1u) << "the process of another user did not outlive the dialog";
    // In the language the player chose (German here), the system's reason too.
    select_language("de");
    const std::string told = tr_args("dialog.left_process", {std::to_string(left[0].pid), reason_text(EPERM)});
    select_language("en");
    EXPECT_EQ(errors, "BryndleMarch: " + told + "\n");
    EXPECT_NE(told.find("Prozess"), std::string::npos) << told;
    EXPECT_TRUE(fs::exists(root_ / "left-session"));
    EXPECT_TRUE(sleeping(other_wait).empty());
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
    EXPECT_EQ(process_file_dialog().guard, 0);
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
