// ending_check: the game in a child process, ended while it writes, while its ending is held, and
// while its file dialog is open; and a start that fails. Each game runs as the program's main
// routine runs it: the writer, SIGTERM's watch, the window, and the ending. What is judged is
// what happened and in what order; how long each ending took is for the ending benchmark.
#include "ending_check.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "base/capped_read.h"
#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "base/temporary_file.h"
#include "bounded_wait.h"
#include "ending_figures.h"
#include "injected_input.h"
#include "platform/termination_watch.h"
#include "platform/window.h"
#include "save/save_file.h"
#include "shell/cloud_saves.h"
#include "shell/main_loop.h"
#include "tests/support/leaving_children.h"
#include "tests/support/processes_seen.h"

// Last: Xlib's macros would shadow the game's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#undef Status
#undef None

extern char** environ;

namespace {

using namespace bm;
using bm::test::BoundedRead;
using bm::test::ChildEnd;
using bm::test::EndingFigures;
using bm::test::note_figure;
using bm::test::leaving_children;
using bm::test::processes_seen;
using bm::test::read_to_end_within;
using bm::test::read_within;
using bm::test::wait_child_end;
using bm::test::wall_seconds;
using bm::test::ProcessSeen;
using bm::test::start_leaving_child;
namespace fs = std::filesystem;

// A game that has not ended this long after it was asked to hangs: it is ended by force, and
// fails. A frame held "for longer than the check waits" is held for twice as long.
constexpr double hang_seconds = 30.0;
constexpr auto held_frame = std::chrono::seconds{60};

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds{ms}); }

// Told by the game once what the check waits for has happened.
void tell_ready(int ready) { (void)!write(ready, "r", 1); }

// The game as the program's main routine runs it, with `after_frame` called after every frame
// (counted from 1); the exit code.
int run_game(const std::function<void(AppState&, int)>& after_frame) {
    KeyValueStore& store = process_store();
    store.writer = &process_writer();
    start_writer(process_writer());
    watch_termination(std::chrono::milliseconds{600});
    AppState state;
    int frames = 0;
    WindowConfig config;
    config.title = "BryndleMarch";
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        after_frame(state, ++frames);
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    });
    end_game();
    return ran && state.stop_message.empty() ? 0 : 1;
}

size_t writes_waiting() {
    SaveWriter& writer = process_writer();
    std::lock_guard<std::mutex> guard(writer.lock);
    return writer.queue.size();
}

struct Child {
    pid_t pid = -1;
    int ready = -1;  // read end: the game writes one byte when it is ready
};

// Forks the game; `game` gets the write end of the ready pipe and returns the exit code.
Child start_child(const std::function<int(int)>& game) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(ends[0]);
        _exit(game(ends[1]));
    }
    close(ends[1]);
    return Child{pid, ends[0]};
}

std::string status_text(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Waits for the game's `size` bytes telling it is ready, or for its end. The start may take long
// on a busy machine, so the bound is a hang's; a game that has not told by then is ended. The
// fault, if any, names `awaited`.
std::string wait_ready(Child& child, void* message, size_t size, const std::string& awaited) {
    const BoundedRead got = read_within(child.ready, message, size, hang_seconds);
    close(child.ready);
    child.ready = -1;
    if (got.bytes == size) return "";
    // Told nothing (in time): whatever it is doing, it goes now.
    const ChildEnd end = wait_child_end(child.pid, wall_seconds(), got.timed_out ? 0.0 : hang_seconds);
    if (got.timed_out)
        return "waited " + std::to_string(static_cast<int>(hang_seconds)) + " s for " + awaited +
               "; the game was ended then";
    if (!end.ended) return "the game stopped telling before " + awaited + " and did not end; it was ended";
    return "the game ended (" + status_text(end.status) + ") before " + awaited;
}

// The one byte a game writes once it is ready.
std::string wait_ready(Child& child, const std::string& awaited) {
    char byte = 0;
    return wait_ready(child, &byte, 1, awaited);
}

int report(const char* what, const std::string& fault) {
    if (!fault.empty()) {
        std::printf("%s failed: %s\n", what, fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

// What the data folder holds after a game: the fault in its files, if any.
std::string fault_in_files(const fs::path& data, size_t& saves, uintmax_t& bytes) {
    saves = 0;
    bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& path = it->path();
        if (is_temporary_name(path.filename().string())) return "a temporary file was left: " + path.string();
        if (path.extension() != ".bmsave") continue;
        ++saves;
        const std::optional<std::string> text = read_whole_file(path);
        if (!text || !read_save(*text).save) return "a saved game is not whole: " + path.string();
        bytes += text->size();
    }
    return "";
}

}  // namespace

int run_ending_writes(EndingFigures* figures) {
    constexpr int runs = 10;
    std::string fault;
    for (int run = 0; run < runs && fault.empty(); ++run) {
        const CheckDataFolder data("ending");
        if (data.path() == nullptr) return report("ending-writes", "no temporary data folder");
        // Odd runs hold one frame for longer than the check waits, as a step of a huge match can
        // hold it: only the watch can end the game. Even runs keep their frames going, and the main
        // routine ends it.
        const bool held = run % 2 == 1;
        Child child = start_child([held](int ready) {
            return run_game([held, ready](AppState& state, int frame) {
                if (frame < 3) return;
                if (frame == 3) tell_ready(ready);
                // An export every 3 ms, each to a file of its own, as the pause menu's Save makes;
                // while the disk lags, no more than a few wait, as they would for a player.
                const int ticks = held ? static_cast<int>(held_frame / std::chrono::milliseconds{3}) : 4;
                for (int i = 0; i < ticks; ++i) {
                    if (writes_waiting() < 4) export_running_game(state);
                    sleep_ms(3);
                }
            });
        });
        if (child.pid < 0) return report("ending-writes", "the game could not be started");
        if (const std::string late = wait_ready(child, "the game to begin writing"); !late.empty())
            return report("ending-writes", "run " + std::to_string(run) + ": " + late);
        // The signal falls at a different moment of the writing each time.
        sleep_ms(20 + 17 * run);
        const double sent = wall_seconds();
        kill(child.pid, SIGTERM);
        const ChildEnd end = wait_child_end(child.pid, sent, hang_seconds);
        note_figure(figures, std::string("ending-writes: ") + (held ? "a frame held" : "frames running"), end.seconds);
        size_t saves = 0;
        uintmax_t bytes = 0;
        const std::string files = fault_in_files(data.path(), saves, bytes);
        std::printf("ending-writes: run %d (%s) ended %.3f s after SIGTERM, %s, %zu exported games of %ju bytes\n",
                    run, held ? "a frame held" : "frames running", end.seconds, status_text(end.status).c_str(), saves,
                    bytes);
        // The held frame queues exports until the check has given up: an ending that waits for
        // the writer to run dry, or for the frame, hangs.
        if (!end.ended) fault = "the game did not end within " + std::to_string(static_cast<int>(hang_seconds)) + " s";
        else if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0)
            fault = "the game ended with " + status_text(end.status);
        else if (!files.empty()) fault = files;
        else if (saves == 0) fault = "no game was exported";
        if (!fault.empty()) fault = "run " + std::to_string(run) + ": " + fault;
    }
    return report("ending-writes", fault);
}

int run_ending_second_signal(EndingFigures* figures) {
    std::string fault;
    for (const bool held : {false, true}) {
        if (!fault.empty()) break;
        const CheckDataFolder data("ending2");
        if (data.path() == nullptr) return report("ending-second-sigterm", "no temporary data folder");
        const fs::path slow = fs::path(data.path()) / "saves" / "slow.bmsave";
        Child child = start_child([held, slow](int ready) {
            return run_game([held, ready, slow](AppState&, int frame) {
                if (frame != 3) return;
                // A write that does not end, as on a disk that hangs: its outcome is heard only
                // after a minute, longer than the check waits, and the writer waits for it.
                QueuedWrite write{slow, "slow"};
                write.done = [](const Status&, const std::filesystem::path&, std::string&) {
                    std::this_thread::sleep_for(std::chrono::seconds{60});
                };
                queue_write(process_writer(), std::move(write));
                tell_ready(ready);
                if (held) std::this_thread::sleep_for(std::chrono::seconds{10});
            });
        });
        const char* how = held ? "the watch's ending" : "the main routine's ending";
        if (child.pid < 0) return report("ending-second-sigterm", "the game could not be started");
        if (const std::string late = wait_ready(child, "the game to queue its slow write"); !late.empty())
            return report("ending-second-sigterm", std::string(how) + ": " + late);
        kill(child.pid, SIGTERM);
        // Past the watch's grace: whichever ends the game now waits for the slow write.
        sleep_ms(1200);
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) != 0) {
            fault = std::string(how) + ": the game ended before the second signal, with " + status_text(status);
            break;
        }
        const double sent = wall_seconds();
        kill(child.pid, SIGTERM);
        const ChildEnd end = wait_child_end(child.pid, sent, hang_seconds);
        std::printf("ending-second-sigterm: %s held, the second SIGTERM ended it in %.3f s, %s\n", how, end.seconds,
                    status_text(end.status).c_str());
        note_figure(figures, std::string("ending-second-sigterm: ") + how, end.seconds);
        // Ended by the signal itself: an ending that went on waiting for the slow write would
        // have hung past the check's wait, or ended with exit code 0.
        if (!end.ended)
            fault = std::string(how) + ": the second SIGTERM did not end the game within " +
                    std::to_string(static_cast<int>(hang_seconds)) + " s";
        else if (!WIFSIGNALED(end.status) || WTERMSIG(end.status) != SIGTERM)
            fault = std::string(how) + ": the game ended with " + status_text(end.status);
    }
    return report("ending-second-sigterm", fault);
}

namespace {

// What a dialog run is known by: the stand-in program's file, the argument of the children it
// starts (`sleep <wait>`, one it waits for and one for each way of leaving its group), and, once
// the game has started it, the dialog's guard.
struct DialogProcesses {
    std::string stand_in;
    std::string wait;
    pid_t guard = 0;

    static constexpr size_t children = std::size(leaving_children) + 1;

    bool is_child(const ProcessSeen& p) const {
        return p.args.size() == 2 && p.args[0] == "sleep" && p.args[1] == wait;
    }
    // The stand-in, and the guard, which is given the stand-in's file.
    bool is_stand_in(const ProcessSeen& p) const {
        return std::find(p.args.begin(), p.args.end(), stand_in) != p.args.end();
    }
    // The processes of the dialog still running (an ended one the system has yet to reap is gone).
    std::vector<ProcessSeen> running() const {
        std::vector<ProcessSeen> left;
        for (ProcessSeen& p : processes_seen())
            if (p.state != 'Z' && ((guard > 0 && (p.pid == guard || p.group == guard)) || is_child(p) || is_stand_in(p)))
                left.push_back(std::move(p));
        return left;
    }
    // What still runs once the dialog's processes have had until `limit` seconds after `since`
    // (wall_seconds) to end.
    std::vector<ProcessSeen> left_after(double since, double limit) const {
        std::vector<ProcessSeen> left = running();
        while (!left.empty() && wall_seconds() - since < limit) {
            sleep_ms(10);
            left = running();
        }
        return left;
    }
};

// The guard of the game's dialog; 0 when none is open.
pid_t dialog_guard() {
    FileDialog& file_dialog = process_file_dialog();
    std::lock_guard<std::mutex> guard(file_dialog.lock);
    return file_dialog.guard;
}

// Whether the game's dialog has started all the stand-in's children: the stand-in has begun to
// wait, as a player who has not picked yet, and its other children have left its group.
bool dialog_child_waits(const DialogProcesses& dialog) {
    if (dialog_guard() <= 0) return false;
    size_t waiting = 0;
    for (const ProcessSeen& p : processes_seen())
        if (p.state != 'Z' && dialog.is_child(p)) ++waiting;
    return waiting == DialogProcesses::children;
}

enum class DialogEnd { WindowClose, Signal, SignalWhileHeld, WindowDestroyed, ConnectionBroken, Killed };

struct DialogEnding {
    DialogEnd by;
    int signal;  // for the signals
    const char* name;
};

// What the game tells the check once its dialog's children wait.
struct DialogReady {
    int32_t guard = 0;
    uint64_t window = 0;  // the game's X window
};

uint64_t game_window() {
    SDL_Window* window = only_window();
    if (window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// Another X client ends the game's window: destroys it, as `xdotool windowclose` does, or breaks
// the game's connection, as `xkill` does. False when the display cannot be reached.
bool end_window_from_outside(uint64_t window, DialogEnd by) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    if (by == DialogEnd::WindowDestroyed) XDestroyWindow(display, window);
    else XKillClient(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's writes queued before the window goes: the first one's outcome comes late, as from a
// slow disk, so that the second still waits when the game begins to end.
void queue_writes_before_ending(const fs::path& saves) {
    QueuedWrite slow{saves / "queued-first.txt", "first"};
    slow.done = [](const Status&, const std::filesystem::path&, std::string&) { sleep_ms(500); };
    queue_write(process_writer(), std::move(slow));
    queue_write(process_writer(), saves / "queued-second.txt", "second");
}

// One ending of a game whose dialog waits; the fault, if any.
std::string end_game_with_dialog(const DialogEnding& ending, const fs::path& data, const std::string& path,
                                 DialogStandIn stand_in, int run, EndingFigures* figures) {
    const fs::path programs = data / "programs";
    const fs::path saves = data / "saves";
    DialogProcesses dialog{(programs / "zenity").string(), "3659." + std::to_string(getpid()) + std::to_string(run)};
    // As root, a child of the dialog program becomes the user nobody, and the game's dialog guard
    // is given no right to end it (as a player's guard has none over a set-user-id helper's): it is
    // left running, and the game must name it once before it exits, whatever ends it.
    const bool leaves_another_users = geteuid() == 0;
    const std::string another_users_wait = "3661." + std::to_string(getpid()) + std::to_string(run);
    {
        // A dialog program whose children leave its group in every way there is, and one child
        // it waits for (not handed over by exec), then cancels.
        std::ofstream script(programs / "zenity");
        script << "#!/bin/sh\n";
        if (leaves_another_users) {
            const fs::path marker = programs / ("nobody-" + std::to_string(run));
            script << "perl -e 'use POSIX (); open(my $f, \">\", $ARGV[0]) or die; defined(POSIX::setuid(65534)) "
                      "or die; print $f \"nobody\"; close($f); exec(\"sleep\", $ARGV[1]);' '"
                   << marker.string() << "' '" << another_users_wait
                   << "' </dev/null >/dev/null 2>&1 &\ni=0\nwhile [ ! -s '" << marker.string()
                   << "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n";
        }
        for (size_t i = 0; i < std::size(leaving_children); ++i) {
            const fs::path marker = programs / ("left-" + std::to_string(run) + "-" + std::to_string(i));
            script << start_leaving_child(leaving_children[i], marker.string(), dialog.wait);
        }
        script << "sleep " << dialog.wait << "\nexit 1\n";
    }
    chmod((programs / "zenity").c_str(), stand_in == DialogStandIn::Waits ? 0755 : 0644);
    const fs::path err = data / ("stderr-" + std::to_string(run) + ".txt");
    const DialogEnd by = ending.by;

    Child child = start_child([&](int ready) {
        setenv("PATH", path.c_str(), 1);
        // Whatever the game starts (its dialog's guard) may end no other user's process.
        if (leaves_another_users && prctl(PR_CAPBSET_DROP, CAP_KILL, 0, 0, 0) != 0) return 3;
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
        bool asked = false, told = false;
        return run_game([&](AppState& state, int frame) {
            if (frame < 3 || told) return;
            if (!asked) {
                asked = push_menu_click(state, MenuItemTag::LoadGame);
                return;
            }
            if (!dialog_child_waits(dialog)) return;
            told = true;
            if (by == DialogEnd::WindowDestroyed || by == DialogEnd::ConnectionBroken)
                queue_writes_before_ending(saves);
            if (by == DialogEnd::WindowClose) push_window_close();
            DialogReady message;
            message.guard = dialog_guard();
            message.window = game_window();
            (void)!write(ready, &message, sizeof message);
            // Held for longer than the check waits: only the watch can end the game.
            if (by == DialogEnd::SignalWhileHeld) std::this_thread::sleep_for(held_frame);
        });
    });
    if (child.pid < 0) return "the game could not be started";
    DialogReady message;
    if (const std::string late = wait_ready(child, &message, sizeof message,
                                            "the game's file dialog to start its program and the program's children");
        !late.empty()) {
        // Whatever of the dialog did start goes with the game; what does not is ended here.
        for (const ProcessSeen& p : dialog.left_after(wall_seconds(), hang_seconds)) kill(p.pid, SIGKILL);
        return late;
    }
    dialog.guard = message.guard;

    const double asked = wall_seconds();
    bool reached = true;
    switch (by) {
        case DialogEnd::WindowClose: break;
        case DialogEnd::Signal:
        case DialogEnd::SignalWhileHeld:
        case DialogEnd::Killed: kill(child.pid, ending.signal); break;
        case DialogEnd::WindowDestroyed:
        case DialogEnd::ConnectionBroken:
            reached = message.window != 0 && end_window_from_outside(message.window, by);
            break;
    }
    if (!reached) kill(child.pid, SIGKILL);
    const ChildEnd end = wait_child_end(child.pid, asked, hang_seconds);
    // Whatever the ending, the dialog goes with the game: what is left of it is waited for, with
    // a bound only against a hang (its processes, unended, would wait for an hour).
    const double ended = wall_seconds();
    const std::vector<ProcessSeen> left = dialog.left_after(ended, hang_seconds);
    const double gone = wall_seconds() - ended;
    const std::string said = read_text(err);
    std::vector<pid_t> another_users;
    for (const ProcessSeen& p : processes_seen())
        if (p.state != 'Z' && p.args.size() == 2 && p.args[0] == "sleep" && p.args[1] == another_users_wait)
            another_users.push_back(p.pid);
    for (pid_t pid : another_users) kill(pid, SIGKILL);
    std::printf("ending-dialog: %s, the game ended in %.3f s, %s; the dialog's processes gone %.3f s later, "
                "left: %zu\n",
                ending.name, end.seconds, status_text(end.status).c_str(), gone, left.size());
    if (end.ended && by != DialogEnd::Killed)
        note_figure(figures, std::string("ending-dialog: ") + ending.name + ": the game's end", end.seconds);
    if (left.empty()) note_figure(figures, std::string("ending-dialog: ") + ending.name + ": its dialog gone after", gone);
    for (const ProcessSeen& p : left) {
        std::string args;
        for (const std::string& arg : p.args) args += " " + arg;
        std::printf("ending-dialog:   left: %d (group %d):%s\n", p.pid, p.group, args.c_str());
        kill(p.pid, SIGKILL);
    }
    if (!reached) return "the game's window could not be reached from another X client";
    if (!end.ended) return "the game did not end within " + std::to_string(static_cast<int>(hang_seconds)) + " s";
    if (by == DialogEnd::Killed) {
        if (!WIFSIGNALED(end.status) || WTERMSIG(end.status) != SIGKILL)
            return "the game ended with " + status_text(end.status);
    } else if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
        return "the game ended with " + status_text(end.status) + "; it said: " + said;
    }
    if (!left.empty()) return "the dialog program or what it started outlived the game";
    if (leaves_another_users && by != DialogEnd::Killed) {
        if (another_users.size() != 1) return "the dialog program's child did not become the user nobody";
        const std::string line =
            "BryndleMarch: " + tr_args("dialog.left_process", {std::to_string(another_users[0]), reason_text(EPERM)}) + "\n";
        const size_t at = said.find(line);
        if (at == std::string::npos) return "the game did not name the process it left running; it said: " + said;
        if (said.find(line.substr(0, line.find(std::to_string(another_users[0]))), at + line.size()) != std::string::npos)
            return "the game named a process it left running more than once; it said: " + said;
    }
    if (by == DialogEnd::WindowDestroyed || by == DialogEnd::ConnectionBroken) {
        const char* why = by == DialogEnd::WindowDestroyed
                              ? "BryndleMarch: the window was destroyed by another program; closing the game\n"
                              : " was lost; closing the game\n";
        if (said.find(why) == std::string::npos) return "the game did not say why it ended; it said: " + said;
        if (said.find("X Error") != std::string::npos || said.find("X error") != std::string::npos)
            return "the game told X errors beside why it ended: " + said;
        if (read_text(saves / "queued-first.txt") != "first" || read_text(saves / "queued-second.txt") != "second")
            return "the writes queued before the ending were not all finished";
    }
    return "";
}

}  // namespace

int run_ending_dialog(EndingFigures* figures, DialogStandIn stand_in) {
    const CheckDataFolder data("dialog");
    if (data.path() == nullptr) return report("ending-dialog", "no temporary data folder");
    // The dialog program the game finds first: a stand-in that waits, as a player who has not
    // picked yet. One that cannot run is alone on PATH, so that no dialog program of the machine
    // is found after it.
    if (geteuid() != 0)
        std::printf("ending-dialog: no process of another user is left by the dialog: only root can make one here\n");
    const fs::path programs = fs::path(data.path()) / "programs";
    fs::create_directories(programs);
    const std::string path =
        stand_in == DialogStandIn::NotExecutable
            ? programs.string()
            : programs.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");

    const DialogEnding endings[] = {
        {DialogEnd::WindowClose, 0, "the window closed"},
        {DialogEnd::Signal, SIGTERM, "SIGTERM"},
        {DialogEnd::Signal, SIGINT, "SIGINT"},
        {DialogEnd::Signal, SIGHUP, "SIGHUP"},
        {DialogEnd::SignalWhileHeld, SIGTERM, "SIGTERM while a frame is held"},
        {DialogEnd::SignalWhileHeld, SIGHUP, "SIGHUP while a frame is held"},
        {DialogEnd::WindowDestroyed, 0, "the window destroyed by another X client"},
        {DialogEnd::ConnectionBroken, 0, "the display connection broken by another X client"},
        {DialogEnd::Killed, SIGKILL, "SIGKILL"},
    };
    std::string fault;
    int run = 0;
    for (const DialogEnding& ending : endings) {
        fault = end_game_with_dialog(ending, data.path(), path, stand_in, run++, figures);
        if (!fault.empty()) {
            fault = std::string(ending.name) + ": " + fault;
            break;
        }
    }
    return report("ending-dialog", fault);
}

namespace {

// The window layer's reason for not opening in the environment as it is, from a process of its
// own; none when that process told nothing within the bound.
std::optional<std::string> window_layer_reason() {
    Child child = start_child([](int out) {
        WindowConfig config;
        config.title = "BryndleMarch";
        const Status ran = run_window(config, [](const FrameInput&, GlGfx&) { return FrameReply{false, false}; });
        const std::string reason = ran ? "(opened)" : ran.error();
        (void)!write(out, reason.data(), reason.size());
        return 0;
    });
    if (child.pid < 0) return "";
    std::string reason;
    const BoundedRead got = read_to_end_within(child.ready, reason, hang_seconds);
    close(child.ready);
    wait_child_end(child.pid, wall_seconds(), got.timed_out ? 0.0 : hang_seconds);
    if (got.timed_out) return std::nullopt;
    return reason;
}

// Runs the game and returns what it printed on standard error, with its status.
std::string run_game_program(const char* game, int& status) {
    int ends[2];
    if (pipe(ends) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    char* argv[] = {const_cast<char*>(game), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string err;
    if (spawned != 0) {
        close(ends[0]);
        return "";
    }
    // Until the game and whatever it started have let its standard error go; a game that hangs
    // is ended once the bound has passed.
    const double started = wall_seconds();
    const BoundedRead got = read_to_end_within(ends[0], err, hang_seconds);
    close(ends[0]);
    const ChildEnd end = wait_child_end(pid, started, hang_seconds);
    status = end.status;
    if (got.timed_out || !end.ended)
        err += "(the check waited " + std::to_string(static_cast<int>(hang_seconds)) +
               " s for the game to end, then ended it)\n";
    return err;
}

// Connects to the X display numbered `number` on this machine: its abstract socket, as Xlib tries
// first, else its socket file. -1 when neither is there.
int connect_display(int number) {
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 1 : 0));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
        close(fd);
    }
    return -1;
}

// Passes bytes both ways between two connections until either ends, then closes both.
void pass_on(int a, int b) {
    char buffer[16384];
    for (;;) {
        pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool open = true;
        for (int i = 0; i < 2 && open; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                open = false;
                break;
            }
            for (ssize_t sent = 0; sent < n && open;) {
                const ssize_t m = write(fds[1 - i].fd, buffer + sent, static_cast<size_t>(n - sent));
                if (m <= 0) open = false;
                else sent += m;
            }
        }
        if (!open) break;
    }
    close(a);
    close(b);
}

// A display that comes up just after a start's first try at it: a display of the check's own (a
// virtual X server) under another number, whose first connection after `refuse_next` is closed
// unanswered, as a server not yet there; the later ones are passed on to the server.
class LateDisplay {
public:
    LateDisplay() = default;
    LateDisplay(const LateDisplay&) = delete;
    LateDisplay& operator=(const LateDisplay&) = delete;
    ~LateDisplay() {
        if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
        if (accepting_.joinable()) accepting_.join();
        if (listener_ >= 0) close(listener_);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            wait_child_end(server_, wall_seconds(), hang_seconds);
        }
    }

    // The fault, if the display cannot be made.
    std::string start() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return "no pipe for the X server";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), const_cast<char*>("-screen"),
                        const_cast<char*>("0"), const_cast<char*>("320x200x24"), nullptr};
        const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0) {
            server_ = 0;
            close(ready[0]);
            return "Xvfb could not be started";
        }
        // It tells its number once it takes connections.
        std::string number;
        char c = 0;
        BoundedRead got;
        const double until = wall_seconds() + hang_seconds;
        while ((got = read_within(ready[0], &c, 1, until - wall_seconds())).bytes == 1 && c != '\n') number += c;
        close(ready[0]);
        if (got.timed_out)
            return "waited " + std::to_string(static_cast<int>(hang_seconds)) + " s for Xvfb to tell its display number";
        if (number.empty()) return "Xvfb did not start";
        real_ = std::atoi(number.c_str());

        for (int late = 800; late < 900 && listener_ < 0; ++late) {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(late);
            if (fs::exists(name)) continue;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(fd, 16) == 0) {
                listener_ = fd;
                name_ = ":" + std::to_string(late);
            } else {
                close(fd);
            }
        }
        if (listener_ < 0) return "no free display number for the late display";
        accepting_ = std::thread([this] { accept_connections(); });
        return "";
    }

    const std::string& name() const { return name_; }
    void refuse_next() { refuse_.store(true); }

private:
    void accept_connections() {
        for (;;) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (refuse_.exchange(false)) {
                // Once the client's greeting is in, so that it reads the close rather than writing
                // into it.
                char greeting[64];
                while (read(client, greeting, sizeof greeting) < 0 && errno == EINTR) {
                }
                close(client);
                continue;
            }
            const int server = connect_display(real_);
            if (server < 0) {
                close(client);
                continue;
            }
            std::thread(pass_on, client, server).detach();
        }
    }

    pid_t server_ = 0;
    int real_ = -1;
    int listener_ = -1;
    std::string name_;
    std::atomic<bool> refuse_{false};
    std::thread accepting_;
};

}  // namespace

int run_failed_start(const char* game) {
    const CheckDataFolder data("start");
    if (data.path() == nullptr) return report("failed-start", "no temporary data folder");
    LateDisplay late;
    if (const std::string fault = late.start(); !fault.empty()) return report("failed-start", fault);
    const std::string late_names = "; cannot open the display \"" + late.name() + "\"\n";
    std::string fault;
    // No display at all, as on a machine without X; one named that cannot be opened; one that
    // comes up just after the try (it is named all the same, as asked for); and a video driver
    // named that SDL has not, where the display is not what failed.
    const struct {
        const char* name;
        const char* driver;
        const char* display;
        const char* names;  // what the line says of the display; null: nothing
    } starts[] = {{"no display", nullptr, nullptr, "; cannot open a display: DISPLAY is not set\n"},
                  {"a display that cannot be opened", nullptr, ":999", "; cannot open the display \":999\"\n"},
                  {"a display that comes up just after the try", nullptr, late.name().c_str(), late_names.c_str()},
                  {"an unknown video driver", "bm_no_such_driver", nullptr, nullptr}};
    for (const auto& start : starts) {
        if (!fault.empty()) break;
        if (start.driver) setenv("SDL_VIDEODRIVER", start.driver, 1);
        else unsetenv("SDL_VIDEODRIVER");
        if (start.display) setenv("DISPLAY", start.display, 1);
        else unsetenv("DISPLAY");
        late.refuse_next();
        const std::optional<std::string> told = window_layer_reason();
        if (!told) {
            fault = std::string(start.name) + ": waited " + std::to_string(static_cast<int>(hang_seconds)) +
                    " s for the window layer's reason";
            break;
        }
        const std::string& reason = *told;
        late.refuse_next();
        int status = 0;
        const std::string err = run_game_program(game, status);
        std::string printed = err;
        while (!printed.empty() && printed.back() == '\n') printed.pop_back();
        std::printf("failed-start: %s: the window layer says \"%s\"; the game printed \"%s\", %s\n", start.name,
                    reason.c_str(), printed.c_str(), status_text(status).c_str());
        if (reason.empty() || reason == "(opened)") fault = "the window layer gave no reason to report";
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) fault = "the game ended with " + status_text(status);
        else if (err.find("X11 backend failed: " + reason + "\n") == std::string::npos)
            fault = "the game did not print \"X11 backend failed: " + reason + "\"";
        // After the system's reason, the display, as DISPLAY names it.
        else if (start.names && err.find(start.names) == std::string::npos)
            fault = std::string("the line does not end naming the display: \"") + start.names + "\"";
        else if (!start.names && err.find("cannot open") != std::string::npos)
            fault = "the line blames the display, which is not what failed";
        if (!fault.empty()) fault = std::string(start.name) + ": " + fault;
    }
    return report("failed-start", fault);
}
